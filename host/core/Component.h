// Component: a behaviour attached to an entity. This header is the one place the lifecycle is
// written down.
//
// Hooks, and when the host calls them:
//   onCreate()        once, when the component exists on an entity that is active in hierarchy:
//                     at creation if the entity is active, otherwise when it first becomes
//                     active. A scene load runs every creation hook of the scene before any
//                     first-frame hook. Instantiating a template runs them inside instantiate().
//   onStart()         once, in frame step 2 of the first frame in which the component is created,
//                     enabled and its entity active in hierarchy; in creation order.
//   onUpdate()        every frame (step 4) while enabled and active in hierarchy, after onStart;
//                     in creation order.
//   onTriggerEnter2D  step 3, once per entry of this entity's 2D collider into a trigger (or of
//                     another collider into this entity's trigger); the other collider is passed.
//   onGui(gui)        step 6, every frame while enabled and active, for immediate-mode GUI.
//   onDestroy()       once, at the end of the frame in which the entity's destruction was asked
//                     for, just before the component is deleted (only if onCreate had run).
//
// Components created during a frame get their onStart in the next step 2 that sees them (the
// same frame if created before step 2 finished). Timed sequences started on a component end,
// without resuming, when it is destroyed.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "host/core/Object.h"
#include "host/core/Sequence.h"

namespace gf {

class Entity;
class Host;
class Collider2D;
class ImmediateGui;
struct TypeInfo;

class Component : public Object {
  public:
    using TypeSelf = Component;
    using TypeBase = Object;

    Component() { setObjectType(objectTypeOf<Component>()); }
    ~Component() override;

    virtual void onCreate() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void onGui(ImmediateGui& /*gui*/) {}
    virtual void onDestroy() {}

    // The entity the component sits on. Detached components (see adoptDetached) have none.
    Entity& entity() const { return *entity_; }
    bool attached() const { return entity_ != nullptr; }
    Host& host() const { return *host_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, and its entity active in hierarchy (a detached component counts as active).
    bool isActiveAndEnabled() const;
    bool created() const { return created_; }
    bool started() const { return started_; }

    // Runs the sequence at once up to its first wait, then resumes it at frame boundaries.
    void startSequence(Sequence sequence);
    // Calls the bindable operation `op` of this component after `seconds` (a delayed call).
    void invoke(const std::string& op, float seconds);

    // The declaration this component was made from, when it came from the type registry.
    const TypeInfo* typeInfo() const { return typeInfo_; }

    // Gives a component that no entity carries (an ad wrapper, say) its host, so that it can be
    // referenced and can run timed sequences. It stays owned by whoever created it.
    void adoptDetached(Host& host);

  private:
    friend class Entity;
    friend class Host;
    friend class TypeRegistry;
    friend class Scheduler;
    Entity* entity_ = nullptr;
    Host* host_ = nullptr;
    const TypeInfo* typeInfo_ = nullptr;
    // Where the host lists it: a place per type of its chain from Component down, then in the
    // update, GUI and not-yet-started lists (see Host::listAt).
    std::array<std::uint32_t, ObjectType::kMaxDepth + 3> listIndex_{};
    bool listed_ = false;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
};

}  // namespace gf
