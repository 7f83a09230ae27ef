// Entity: hierarchy, placement and activation.
#include "host/core/Entity.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "host/core/Host.h"

namespace gf {

// The id is drawn before the entity registers itself, so the host's object table receives it
// already numbered and typed. It starts without a parent and not live, and so gets no hooks yet.
Entity::Entity(Host& host, std::string name)
    : host_(&host), id_(host.nextEntityId()), name_(std::move(name)) {
    setObjectType(objectTypeOf<Entity>());
    host.objects().add(*this);
}

Entity::~Entity() {
    // Children first, then components, so nothing outlives what it sits on.
    children_.clear();
    components_.clear();
}

// Combines this entity's own switch with the parent's cached flag, so the parent must be up to
// date first. Stopping when nothing changed relies on the subtree having agreed with the old
// value: switching a child on under an inactive parent ends here at once.
void Entity::refreshActive() {
    bool now = active_ && (parent_ == nullptr || parent_->inHierarchy_);
    if (now == inHierarchy_) {
        return;  // the subtree below already agrees
    }
    // Stored before the loop, because each child reads it through its parent pointer.
    inHierarchy_ = now;
    for (const auto& c : children_) {
        c->refreshActive();
    }
}

void Entity::noteChanged() {
    if (live_) {
        host_->noteEntityChanged(*this);
    }
}

void Entity::setActive(bool active) {
    if (active_ == active) {
        return;
    }
    active_ = active;
    // The cached flags must be right before the hooks run, since runCreationHooks checks them
    // after each hook. Under an inactive parent only the switch is recorded; the hooks run when an
    // ancestor's activation walks down to here.
    refreshActive();
    noteChanged();
    if (active && activeInHierarchy()) {
        runCreationHooks();
    }
}

void Entity::runCreationHooks() {
    if (!live_) {
        return;
    }
    // Components can add components or children while their hook runs: walk by index.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // A hook that adds a component may reallocate the vector, but the component itself stays
        // where it is, so the plain pointer remains good.
        Component* c = components_[i].get();
        if (!c->created_) {
            host_->runCreationHook(*c);
        }
        if (!activeInHierarchy()) {
            return;  // a hook deactivated us: the rest waits for the next activation
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        Entity* child = children_[i].get();
        // The child's own switch is enough here: this entity was found active in hierarchy just
        // before.
        if (child->active_) {
            child->runCreationHooks();
        }
        if (!activeInHierarchy()) {
            return;
        }
    }
}

// Scale applies first, then rotation, then translation, and the parents' matrices after that. A
// child at local x = 3 under a root at x = 10 with scale 2 lands at 10 + 2 * 3 = 16. Nothing is
// cached, so each call climbs to the root.
glm::mat4 Entity::worldMatrix() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                      glm::toMat4(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ != nullptr ? parent_->worldMatrix() * local : local;
}

Vec3 Entity::position() const {
    if (parent_ == nullptr) {
        return localPosition_;
    }
    return Vec3(parent_->worldMatrix() * Vec4(localPosition_, 1.0f));
}

void Entity::setPosition(Vec3 world) {
    if (parent_ == nullptr) {
        localPosition_ = world;
    } else {
        // Undoes the parent's matrix: world x = 16 under that same root gives (16 - 10) / 2 = 3.
        // The matrix must be invertible, so no ancestor may have a zero scale.
        localPosition_ = Vec3(glm::inverse(parent_->worldMatrix()) * Vec4(world, 1.0f));
    }
    noteChanged();
}

Quat Entity::rotation() const {
    return parent_ != nullptr ? parent_->rotation() * localRotation_ : localRotation_;
}

void Entity::setRotation(Quat world) {
    localRotation_ = parent_ != nullptr ? glm::inverse(parent_->rotation()) * world : world;
    // Repeated products drift from unit length, so the result is brought back to it.
    localRotation_ = glm::normalize(localRotation_);
    noteChanged();
}

void Entity::lookAt(Vec3 target, Vec3 up) {
    Vec3 dir = target - position();
    if (glm::length(dir) < 1e-6f) {
        return;
    }
    dir = glm::normalize(dir);
    // An up parallel to the direction leaves the roll undefined. Looking along (0, 1, 0) with the
    // default up has |y| = 1, so z becomes up; a mostly horizontal direction takes y.
    if (glm::length(glm::cross(dir, up)) < 1e-6f) {
        up = std::abs(dir.y) > 0.5f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    }
    // +z is forward: the left-handed look-at of glm maps +z onto the direction.
    setRotation(glm::quatLookAtLH(dir, up));
}

void Entity::setParent(Entity* parent) {
    if (parent == parent_) {
        return;
    }
    // Climbs from the new parent to its root. Meeting this entity, which includes being passed
    // itself, would close a loop that the recursive walks never leave.
    for (Entity* p = parent; p != nullptr; p = p->parent_) {
        if (p == this) {
            host_->log().warning("scene: refused to make " + name_ +
                                 " a child of its own descendant");
            return;
        }
    }
    // Taken while parent_ still names the old parent, because both are computed through it. The
    // local scale is carried over as it is.
    Vec3 pos = position();
    Quat rot = rotation();
    std::unique_ptr<Entity> self = host_->takeOwnership(*this);
    if (!self) {
        return;
    }
    parent_ = parent;
    if (parent != nullptr) {
        parent->children_.push_back(std::move(self));
    } else {
        host_->sceneRoots_.push(std::move(self));
    }
    refreshActive();
    // Converts the saved world placement into the new parent's space, so parent_ must already be
    // set.
    setPosition(pos);
    setRotation(rot);
}

Entity* Entity::child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

void Entity::adoptChild(std::unique_ptr<Entity> child) {
    // Set first, because refreshActive reads the flag through it.
    child->parent_ = this;
    child->refreshActive();
    children_.push_back(std::move(child));
}

Component& Entity::addComponent(std::unique_ptr<Component> component) {
    // Moving the owning pointer into the list does not move the component, so this reference stays
    // valid. Its entity and host are filled in before the host is told about it.
    Component& c = *component;
    c.entity_ = this;
    c.host_ = host_;
    host_->objects().add(c);
    components_.push_back(std::move(component));
    host_->componentAdded(c);
    return c;
}

}  // namespace gf
