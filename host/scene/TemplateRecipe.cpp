// Records a template's build and replays it for each copy.
#include "host/scene/TemplateRecipe.h"

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/scene/EntityTemplate.h"
#include "host/scene/SceneLoader.h"

namespace gf {

// The prototype's entities and components to the copy's, by their places in the tree.
class TemplateRecipe::Map : public CopyMap {
  public:
    // Keeps references, not copies: `made` is still empty when build() creates the map and fills
    // up during the replay.
    Map(const TemplateRecipe& recipe, const std::vector<Entity*>& made)
        : recipe_(recipe), made_(made) {}

    // Null for an entity that was not recorded, which includes those below the root of a nested
    // copy, and for one the replay has not made yet.
    Entity* entity(const Entity* original) const override {
        const int i = recipe_.indexOf(original);
        return i < 0 || static_cast<std::size_t>(i) >= made_.size() ? nullptr : made_[i];
    }
    // Pairs components by position: the third on the original answers with the third on the copy.
    // This holds because a replay adds components in the order in which they were recorded.
    Component* component(const Component* original) const override {
        const Entity* owner = &original->entity();
        Entity* copy = entity(owner);
        if (copy == nullptr) {
            return nullptr;
        }
        const auto& from = owner->components();
        const auto& to = copy->components();
        for (std::size_t i = 0; i < from.size() && i < to.size(); ++i) {
            if (from[i].get() == original) {
                return to[i].get();
            }
        }
        return nullptr;
    }

  private:
    const TemplateRecipe& recipe_;
    const std::vector<Entity*>& made_;
};

int TemplateRecipe::indexOf(const Entity* e) const {
    auto it = index_.find(e);
    return it == index_.end() ? -1 : it->second;
}

// Numbers entities in the order they are recorded. build() appends to `made` once for each Entity
// or Nested step, so the same number finds the copy there; a step that makes an entity without
// calling add would shift all later ones.
int TemplateRecipe::add(const Entity& e) {
    const int i = static_cast<int>(index_.size());
    index_.emplace(&e, i);
    return i;
}

// Tallies children and components in the entity's own step, so that the replay can reserve room
// before adding them. A root (parent -1) and a nested copy (entry -1) have no such step and are
// skipped.
void TemplateRecipe::count(int entity, bool child) {
    if (entity < 0 || static_cast<std::size_t>(entity) >= entitySteps_.size() ||
        entitySteps_[entity] < 0) {
        return;
    }
    Step& s = steps_[entitySteps_[entity]];
    ++(child ? s.children : s.components);
}

void TemplateRecipe::entity(const Entity& e, const Entity* parent) {
    Step s;
    s.kind = Kind::Entity;
    s.parent = parent == nullptr ? -1 : indexOf(parent);
    s.text = e.name();
    s.entity = add(e);
    // A parent that is not on record cannot be found in a replay, so the record is given up. A
    // true root has a null parent and does not come here.
    if (parent != nullptr && s.parent < 0) {
        refuse();
    }
    count(s.parent, true);
    // Parallel to the entity numbers: entry i holds the position of entity i's step, or -1 for a
    // nested copy. Each add therefore needs exactly one push here.
    entitySteps_.push_back(static_cast<int>(steps_.size()));
    steps_.push_back(std::move(s));
}

void TemplateRecipe::attributes(const Entity& e, const std::string& tag, int layer, bool active,
                                Vec3 position, Quat rotation, Vec3 scale) {
    Step s;
    s.kind = Kind::Attributes;
    s.entity = indexOf(&e);
    s.text = tag;
    s.layer = layer;
    s.active = active;
    s.position = position;
    s.rotation = rotation;
    s.scale = scale;
    steps_.push_back(std::move(s));
}

void TemplateRecipe::component(const Component& c, const TypeInfo& type,
                               std::optional<bool> enabled) {
    Step s;
    s.kind = Kind::Component;
    s.entity = indexOf(&c.entity());
    s.type = &type;
    s.enabled = enabled;
    count(s.entity, false);
    steps_.push_back(std::move(s));
}

// One step stands for the whole nested tree, of which only the root gets a number. Holding the
// template by shared pointer keeps it alive for replays even after the loader's cache is cleared.
void TemplateRecipe::nested(const Entity& root, const Entity* parent,
                            std::shared_ptr<const EntityTemplate> tpl) {
    Step s;
    s.kind = Kind::Nested;
    s.parent = parent == nullptr ? -1 : indexOf(parent);
    s.tpl = std::move(tpl);
    s.entity = add(root);
    if (parent != nullptr && s.parent < 0) {
        refuse();
    }
    count(s.parent, true);
    entitySteps_.push_back(-1);  // built whole by its own record
    steps_.push_back(std::move(s));
}

void TemplateRecipe::overrides(const Entity& e, Overrides values) {
    Step s;
    s.kind = Kind::Overrides;
    s.entity = indexOf(&e);
    s.over = std::move(values);
    steps_.push_back(std::move(s));
}

// Stores the component as a position in its owner's list, because the pointer belongs to the
// prototype. For a nested copy's root the position refers to the components its own template gave
// it.
void TemplateRecipe::field(const Component& c, FieldApply apply) {
    const Entity& owner = c.entity();
    Step s;
    s.kind = Kind::Field;
    s.entity = indexOf(&owner);
    const auto& list = owner.components();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == &c) {
            s.component = static_cast<int>(i);
        }
    }
    if (s.entity < 0 || s.component < 0) {
        refuse();
    }
    s.apply = std::move(apply);
    steps_.push_back(std::move(s));
}

// Replays the steps in recorded order. Fields were recorded in pass 2, after every entity and
// component step, so the map can already resolve all recorded entities when the first field is
// applied. If a nested template fails, the result is null and the partial tree goes with `root`.
std::unique_ptr<Entity> TemplateRecipe::build(Host& host, std::string& error) const {
    std::unique_ptr<Entity> root;
    std::vector<Entity*> made;
    made.reserve(index_.size());
    const Map map(*this, made);
    // Where a new entity goes: the root, or under its parent (already made: steps are in order).
    auto place = [&](int parent, std::unique_ptr<Entity> e) -> Entity& {
        // Taken before the move, since `e` is empty once the root or the parent owns the entity.
        Entity& ref = *e;
        if (parent < 0) {
            root = std::move(e);
        } else {
            made[parent]->adoptChild(std::move(e));
        }
        made.push_back(&ref);
        return ref;
    };
    for (const Step& s : steps_) {
        switch (s.kind) {
            case Kind::Entity: {
                Entity* e = nullptr;
                if (s.parent < 0) {
                    e = &place(-1, std::make_unique<Entity>(host, s.text));
                } else {
                    // createEntity already puts the new entity under its parent, so it is only
                    // noted in `made`. Going through place() would try to adopt it a second time.
                    e = &host.createEntity(s.text, made[s.parent]);
                    made.push_back(e);
                }
                e->reserve(s.children, s.components);
                break;
            }
            case Kind::Attributes: {
                Entity& e = *made[s.entity];
                e.setTag(s.text);
                e.setLayer(s.layer);
                e.setActive(s.active);
                e.setLocalPosition(s.position);
                e.setLocalRotation(s.rotation);
                e.setLocalScale(s.scale);
                break;
            }
            case Kind::Component: {
                Component& c = made[s.entity]->addComponent(host.types().make(*s.type));
                if (s.enabled) {
                    c.setEnabled(*s.enabled);
                }
                break;
            }
            case Kind::Nested: {
                // Goes back through the loader, so the nested template uses its own record, or its
                // JSON if it has none. `error` is filled there and passed up unchanged.
                std::unique_ptr<Entity> e = host.loader().buildFromTemplate(*s.tpl, error);
                if (!e) {
                    return nullptr;
                }
                place(s.parent, std::move(e));
                break;
            }
            case Kind::Overrides: {
                Entity& e = *made[s.entity];
                // The optional values change only what the outer template spelled out. Placement
                // has no such test because recording always stored all three values, given or read
                // back from the copy.
                const Overrides& o = s.over;
                if (o.name) {
                    e.setName(*o.name);
                }
                if (o.tag) {
                    e.setTag(*o.tag);
                }
                if (o.layer) {
                    e.setLayer(*o.layer);
                }
                if (o.active) {
                    e.setActive(*o.active);
                }
                e.setLocalPosition(o.position);
                e.setLocalRotation(o.rotation);
                e.setLocalScale(o.scale);
                break;
            }
            case Kind::Field:
                // Finds the component by its recorded place and sets the kept value. The map turns
                // references to the prototype's entities and components into those of this copy.
                s.apply(*made[s.entity]->components()[s.component], map);
                break;
        }
    }
    return root;
}

}  // namespace gf
