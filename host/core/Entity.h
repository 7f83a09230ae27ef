// Entity: placement in a parent/child hierarchy, name, tag, layer, active flag and components.
// Entities are created and destroyed through the Host; a parent owns its children, the Host owns
// the roots. Lookups walk the entity itself and then its active descendants, depth first in
// child order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Object.h"
#include "host/core/Types.h"

namespace gf {

class Host;

class Entity final : public Object {
  public:
    Entity(Host& host, std::string name);
    ~Entity() override;

    Host& host() const { return *host_; }
    std::uint64_t id() const { return id_; }  // stable for the entity's life, never reused in a run

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    // Activation. Becoming active in hierarchy runs the creation hooks that have not run yet.
    bool activeSelf() const { return active_; }
    // Kept up to date by setActive and every change of parent, so asking costs nothing.
    bool activeInHierarchy() const { return inHierarchy_; }
    void setActive(bool active);

    // Placement. Local values are relative to the parent; the others are in world space.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        noteChanged();
    }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) {
        localRotation_ = q;
        noteChanged();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        noteChanged();
    }
    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    glm::mat4 worldMatrix() const;
    // Turns the entity so that its forward axis (+z) points at `target`, `up` as up.
    void lookAt(Vec3 target, Vec3 up = Vec3(0, 1, 0));

    // Hierarchy. Children are kept in order; reparenting keeps the world placement.
    Entity* parent() const { return parent_; }
    void setParent(Entity* parent);
    std::size_t childCount() const { return children_.size(); }
    Entity* child(std::size_t index) const;
    // Appends a built tree as the last child. For the loader: both must not be live yet.
    void adoptChild(std::unique_ptr<Entity> child);
    const std::vector<std::unique_ptr<Entity>>& children() const { return children_; }

    // Components, in the order they were added.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Room for this many children and components, for a builder that knows them in advance.
    void reserve(std::size_t children, std::size_t components) {
        children_.reserve(children);
        components_.reserve(components);
    }
    Component& addComponent(std::unique_ptr<Component> component);
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        c->setObjectType(objectTypeOf<T>());
        return static_cast<T&>(addComponent(std::move(c)));
    }
    template <class T>
    T* getComponent() const {
        const ObjectType& type = objectTypeOf<T>();
        for (const auto& c : components_) {
            if (c->objectType().isA(type)) {
                return static_cast<T*>(c.get());
            }
        }
        return nullptr;
    }
    // This entity first, then its active descendants, depth first in child order.
    template <class T>
    T* getComponentInChildren() const {
        T* found = nullptr;
        visitActive([&](const Entity& e) {
            found = e.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren() const {
        std::vector<T*> out;
        const ObjectType& type = objectTypeOf<T>();
        visitActive([&](const Entity& e) {
            for (const auto& c : e.components_) {
                if (c->objectType().isA(type)) {
                    out.push_back(static_cast<T*>(c.get()));
                }
            }
            return true;
        });
        return out;
    }
    // Depth-first walk of this entity and its active descendants; `fn` returns false to stop.
    template <class Fn>
    bool visitActive(Fn&& fn) const {
        if (!fn(*this)) {
            return false;
        }
        for (const auto& c : children_) {
            if (c->active_ && !c->visitActive(fn)) {
                return false;
            }
        }
        return true;
    }

    bool destroyRequested() const { return destroyRequested_; }
    // In the running world (a scene or the survivors). Entities being built by the loader and
    // template prototypes are not, and get no hooks.
    bool live() const { return live_; }
    bool survivesSceneLoad() const { return survives_; }

    // Tells the host's change journal that the placement, activity or a component's switch of
    // this entity (and so of its descendants) changed; physics reads it to resync.
    void noteChanged();

  private:
    friend class Host;
    friend class RootList;
    void runCreationHooks();  // for this entity and its descendants that are active in hierarchy
    void refreshActive();     // recomputes the cached flag here and below, after a change

    Host* host_;
    std::uint64_t id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    bool inHierarchy_ = true;
    bool destroyRequested_ = false;
    bool survives_ = false;
    bool live_ = false;
    bool hooksRun_ = false;  // its destroy hooks ran at the host's teardown
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    std::uint32_t rootSlot_ = 0xffffffffu;  // place in the host's RootList (fills padding)
    Entity* parent_ = nullptr;
    // Where this entity last went into the host's change journal (see Host::noteEntityChanged).
    std::uint64_t journalSeq_ = 0;  // its last entry's number + 1, 0 for none
    std::vector<std::unique_ptr<Entity>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace gf
