// NavMeshAgent: a navigation agent. The game moves its fighters itself; the agent only holds its
// settings and can be stopped or disabled (Component::setEnabled). It never moves its entity.
#pragma once

#include "host/Component.h"
#include "host/TypeRegistry.h"

namespace gf {

class NavMeshAgent : public Component {
  public:
    static void declare(TypeDecl<NavMeshAgent>& d);

    float speed = 3.5f;
    float stoppingDistance = 0.0f;

    void stop() { stopped_ = true; }
    void resume() { stopped_ = false; }
    bool isStopped() const { return stopped_; }

  private:
    bool stopped_ = false;
};

}  // namespace gf
