// host/physics/: the 3D ray-cast world and the 2D trigger world, with their colliders, bodies
// and rays. Stands on core/ and ui/ (2D triggers sit on rect transforms).
//
// PhysicsWorld: the 3D collision world that ray casts ask. Each collider of a live entity gets a
// collision object; before every query the placements of those whose entity (or an ancestor)
// moved, changed activity or switched a component are brought up to date, and colliders of
// inactive entities (or disabled colliders) are taken out. A shape field changed from code is
// counted (ShapeField), and the next query then checks every placed body's shape. No dynamics
// run.
#pragma once

#include <memory>
#include <optional>

#include "host/core/Service.h"
#include "host/core/Types.h"
#include "host/physics/RaycastHit.h"

namespace gf {

class Host;

class PhysicsWorld : public Service {
  public:
    explicit PhysicsWorld(Host& host);
    ~PhysicsWorld() override;

    // The nearest collider along the ray, with no length limit and no layer filter. A collider
    // that contains the origin (or has it on its surface) is not reported; the ray goes on to
    // the next one. A zero direction meets nothing.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction);

    // The world of the host; throws std::logic_error if the host has none.
    static PhysicsWorld& of(Host& host);

    std::size_t objectCount() const;  // colliders currently in the world (active ones)

    void onComponentDestroyed(Component& c) override;
    void onComponentListed(Component& c) override;
    void onHostTeardown(Host& host) override;

    struct Impl;

  private:
    void sync();
    void syncAll();
    Host& host_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace gf
