// Physics2DWorld: the 2D world (Box2D) that finds trigger contacts. In frame step 3 it moves
// bodies with a velocity, brings every collider to its entity's placement, steps the world, and
// then delivers the begin contacts it collected: the world is never changed inside the
// library's callback. A contact counts when at least one of the two colliders is a trigger.
#pragma once

#include <memory>

#include "host/core/Service.h"

namespace gf {

class Host;

class Physics2DWorld : public Service {
  public:
    explicit Physics2DWorld(Host& host);
    ~Physics2DWorld() override;

    void onContacts(Host& host) override;
    void onComponentDestroyed(Component& c) override;
    void onHostTeardown(Host& host) override;

  private:
    struct Impl;
    void moveBodies(float dt);
    void sync();
    void deliver();
    Host& host_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace gf
