// host/nav/: the navigation world (a Detour crowd) and its agents. Stands on core/ only.
//
// NavigationWorld: the crowd of avoiding navigation agents, on Detour and DetourCrowd. The
// ground is one flat navigation mesh over the horizontal plane (height is left to the entities);
// every avoiding, enabled agent inside it is a crowd agent standing where its entity stands.
//
// After frame step 5 (onLateUpdate) it walks its agents in creation order: the step each one was
// asked for in this frame becomes its desired velocity, an agent without one wants to stand
// still; then the crowd is updated once for the frame's time and the stepping entities are moved
// to where the crowd put them. No wall time and no thread: the same frames give the same moves.
#pragma once

#include <cstddef>
#include <memory>

#include "host/core/Service.h"
#include "host/core/Types.h"

namespace gf {

class Host;
class NavMeshAgent;

class NavigationWorld : public Service {
  public:
    NavigationWorld();
    ~NavigationWorld() override;

    // Called by an agent's creation hook. An agent leaves when it is destroyed.
    void add(NavMeshAgent& agent);
    // Whether an agent standing there walks in the crowd; outside it steps straight.
    static bool covers(Vec3 position);
    // Half the side of the square of ground that the crowd walks on, centred on the origin.
    static constexpr float kGroundHalfSize = 1024.0f;

    void onLateUpdate(Host& host) override;

    std::size_t crowdSize() const;  // agents in the crowd after the last update

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace gf
