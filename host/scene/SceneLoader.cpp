// Builds entity trees from scene and template files in two passes: first every entity and
// component with its defaults (so ids anywhere in the file can be referred to), then the
// component fields. Any error throws a LoadError out of both passes; the trees built so far are
// dropped unhooked, so a refused file leaves nothing behind.
#include "host/scene/SceneLoader.h"

#include <filesystem>
#include <limits>
#include <sstream>

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/core/JsonText.h"
#include "host/core/TypeRegistry.h"
#include "host/scene/EntityTemplate.h"
#include "host/scene/TemplateRecipe.h"
#include "host/scene/TemplateRef.h"

namespace gf {

namespace {

// Deeper trees are refused: every walk over the hierarchy is recursive, and no scene needs more.
constexpr int kMaxChildDepth = 64;
// Templates whose fields name templates whose fields name templates...
constexpr std::size_t kMaxTemplateDepth = 16;
// Bounds the list in the "a field of ..." message: a type with 15 fields shows its first 12 and
// then "...".
constexpr std::size_t kMaxFieldNamesShown = 12;

// checkEntityKeys refuses whatever is not listed here, so a new entity key has to be added to this
// list and to the message in that method, besides the code that reads it.
const char* const kEntityKeys[] = {"id",       "name",       "tag",      "layer",
                                   "active",   "position",   "rotation", "scale",
                                   "children", "components", "template"};

// The state of one build of one file. root() may be called several times and fills the id table
// and the pending list; fields() then works through that list once. The entities and the parsed
// JSON must both outlive the call of fields(), because the pending entries point into them.
class Build {
  public:
    // With a recipe, every step of the build is also recorded there (a template's prototype).
    Build(Host& host, const std::string& file, TemplateRecipe* recipe = nullptr)
        : ctx_{host, file, "", [this](std::int64_t id) { return lookup(id); }}, recipe_(recipe) {}

    // Pass 1: the entity at ctx_.path, its children and its components (not their fields).
    std::unique_ptr<Entity> root(const nlohmann::json& j) {
        std::unique_ptr<Entity> owned;
        entity(j, nullptr, 0, &owned);
        return owned;
    }
    // Pass 2: every component's fields, in file order.
    void fields();
    // Callers use the context to set the path and to fail in the same format as the build itself.
    LoadContext& ctx() { return ctx_; }

  private:
    // A component waiting for pass 2. The path is a copy because the context's path has moved on
    // to other entities by the time the fields are read.
    struct Pending {
        Component* component;
        const TypeInfo* type;
        const nlohmann::json* json;
        std::string path;
    };

    // Answers null for an id that has not been defined. The table is complete only after pass 1,
    // so a lookup from a field of the first entity also finds the last one.
    Entity* lookup(std::int64_t id) const {
        auto it = ids_.find(id);
        return it == ids_.end() ? nullptr : it->second.first;
    }
    void entity(const nlohmann::json& j, Entity* parent, int depth, std::unique_ptr<Entity>* owned);
    void checkEntityKeys(const nlohmann::json& j);
    void readId(const nlohmann::json& j, Entity& e);
    void readAttributes(const nlohmann::json& j, Entity& e);
    void templateEntity(const nlohmann::json& j, Entity* parent, std::unique_ptr<Entity>* owned);
    void overrides(const nlohmann::json& j, Entity& e);
    void componentOverrides(const nlohmann::json& list, Entity& e);
    // Each entry of a component list with its type name; a list or entry of the wrong shape fails.
    void eachComponent(const nlohmann::json& list,
                       const std::function<void(const nlohmann::json&, const std::string&)>& fn);
    void components(const nlohmann::json& list, Entity& e);
    void children(const nlohmann::json& list, Entity& e, int depth);
    void fieldsOf(const Pending& p);
    // Reads one field's value into c; for a recipe, keeps the value for the copies.
    void readField(const FieldInfo& field, Component& c, const nlohmann::json& value);

    // A missing key leaves `out` as the caller set it: the default for a new entity, the
    // template's value for an override. A key that is present with null still goes to the codec,
    // which decides whether null is acceptable.
    template <class T>
    void optional(const nlohmann::json& j, const char* key, T& out) {
        auto it = j.find(key);
        if (it != j.end()) {
            ctx_.at(std::string(".") + key, [&] { FieldCodec<T>::read(*it, out, ctx_); });
        }
    }
    // The path grows and shrinks in place: every value of a scene passes through here.
    template <class Fn>
    void at(const std::string& suffix, Fn&& fn) {
        const std::size_t saved = ctx_.path.size();
        // The first part of a path loses its dot. In a template, ".components", "[0]" and ".type"
        // nest to "components[0].type", while inside a scene the same calls extend "entities[2]"
        // to "entities[2].components[0].type".
        if (ctx_.path.empty() && suffix.starts_with(".")) {
            ctx_.path.append(suffix, 1);
        } else {
            ctx_.path += suffix;
        }
        fn();
        // Reached only when fn returns. When it throws, the path stays at the failing value, which
        // does no harm because the whole build is then given up.
        ctx_.path.resize(saved);
    }

    LoadContext ctx_;
    TemplateRecipe* recipe_;
    std::map<std::int64_t, std::pair<Entity*, std::string>> ids_;  // id -> entity, where defined
    std::vector<Pending> pending_;
};

// Builds one entity and, through children(), its subtree, parents before children. A root is
// handed out through `owned`; a child belongs to its parent, and `owned` is null for it. The order
// of the steps is also the order in which a recipe replays them.
void Build::entity(const nlohmann::json& j, Entity* parent, int depth,
                   std::unique_ptr<Entity>* owned) {
    if (!j.is_object()) {
        ctx_.fail("an entity object", j);
    }
    // Runs ahead of the template branch, so both kinds of entity refuse unknown keys.
    checkEntityKeys(j);
    if (j.contains("template")) {
        templateEntity(j, parent, owned);
        return;
    }
    std::string name = "Entity";
    at(".name", [&] {
        if (j.contains("name")) {
            FieldCodec<std::string>::read(j["name"], name, ctx_);
        }
    });
    Entity* e = nullptr;
    if (parent == nullptr) {
        *owned = std::make_unique<Entity>(ctx_.host, name);
        e = owned->get();
    } else {
        e = &ctx_.host.createEntity(name, parent);  // not live: the parent is not
    }
    // The entity must be on record before its attributes, components and children, since their
    // steps look it up by its index in the recipe.
    if (recipe_ != nullptr) {
        recipe_->entity(*e, parent);
    }
    readId(j, *e);
    readAttributes(j, *e);
    if (j.contains("components")) {
        at(".components", [&] { components(j["components"], *e); });
    }
    if (j.contains("children")) {
        at(".children", [&] { children(j["children"], *e, depth); });
    }
}

// {"id": 7, "template": "templates/level_ui.json", "position": [...]}: a copy of the template
// built in its own id space, with the keys given here laid over the template's own values.
// "components" beside "template" sets fields of the copy's own root components, one entry per
// type ({"type": "Robot_UiManager", "Total": 50}), after the template's values.
void Build::templateEntity(const nlohmann::json& j, Entity* parent,
                           std::unique_ptr<Entity>* owned) {
    // The copy's children come from its template alone. Refusing the key here reports the mistake
    // instead of dropping the listed entities in silence.
    if (j.contains("children")) {
        at(".children", [&] { ctx_.fail("no \"children\" beside \"template\"", j["children"]); });
    }
    TemplateRef tpl;
    std::unique_ptr<Entity> built;
    at(".template", [&] {
        FieldCodec<TemplateRef>::read(j["template"], tpl, ctx_);
        if (!tpl) {
            ctx_.fail("a template path", j["template"]);
        }
        std::string error;
        // The copy is built apart from this Build, so the ids inside the template neither clash
        // with this file's ids nor can be referred to from it. Only the copy's root can get an id
        // here, through readId below.
        built = ctx_.host.loader().buildFromTemplate(*tpl, error);
        if (!built) {
            ctx_.failMessage(error);
        }
    });
    // Taken before ownership moves on: `built` is empty after the move, while the entity itself
    // stays at the same address.
    Entity& e = *built;
    if (parent == nullptr) {
        *owned = std::move(built);
    } else {
        parent->adoptChild(std::move(built));
    }
    // Recorded ahead of the overrides, whose step finds the copy's root by the index assigned
    // here.
    if (recipe_ != nullptr) {
        recipe_->nested(e, parent, tpl);
    }
    readId(j, e);
    overrides(j, e);
    if (j.contains("components")) {
        at(".components", [&] { componentOverrides(j["components"], e); });
    }
}

// Makes no components; it queues the entries for pass 2. The copy already carries its template's
// field values by then, so values given here land on top and fields not named keep what the
// template gave them.
void Build::componentOverrides(const nlohmann::json& list, Entity& e) {
    eachComponent(list, [&](const nlohmann::json& cj, const std::string& typeName) {
        // Only the root's own components are searched, not those of its children. If the root has
        // two of one type, the first takes the entry.
        for (const auto& c : e.components()) {
            const TypeInfo* info = ctx_.host.types().typeOf(*c);
            if (info != nullptr && info->name == typeName) {
                pending_.push_back(Pending{c.get(), info, &cj, ctx_.path});
                return;
            }
        }
        at(".type", [&] { ctx_.fail("a component type of the template's root", cj["type"]); });
    });
}

// Lays the given keys over a finished copy and notes them for the recipe. Name, tag, layer and
// active are noted only when present, so that a replay leaves the others as the nested template
// set them.
void Build::overrides(const nlohmann::json& j, Entity& e) {
    TemplateRecipe::Overrides kept;
    if (j.contains("name")) {
        std::string name;
        optional(j, "name", name);
        e.setName(name);
        kept.name = name;
    }
    if (j.contains("tag")) {
        std::string tag;
        optional(j, "tag", tag);
        e.setTag(tag);
        kept.tag = tag;
    }
    if (j.contains("layer")) {
        int layer = 0;
        optional(j, "layer", layer);
        if (layer < 0 || layer > 31) {
            at(".layer", [&] { ctx_.fail("a layer from 0 to 31", j["layer"]); });
        }
        e.setLayer(layer);
        kept.layer = layer;
    }
    if (j.contains("active")) {
        bool active = true;
        optional(j, "active", active);
        e.setActive(active);
        kept.active = active;
    }
    // Placement is read from the copy, overlaid and written back in every case. With only
    // "position": [0, 2, 0] given, rotation and scale are set to the values they already had, and
    // all three are noted for the recipe.
    Vec3 v = e.localPosition();
    optional(j, "position", v);
    e.setLocalPosition(v);
    kept.position = v;
    Quat q = e.localRotation();
    optional(j, "rotation", q);
    e.setLocalRotation(q);
    kept.rotation = q;
    v = e.localScale();
    optional(j, "scale", v);
    e.setLocalScale(v);
    kept.scale = v;
    if (recipe_ != nullptr) {
        recipe_->overrides(e, std::move(kept));
    }
}

// Turns a misspelt key into an error at its own path: "postion" fails at ".postion" below the
// entity instead of leaving the entity at its default place unnoticed.
void Build::checkEntityKeys(const nlohmann::json& j) {
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (const char* k : kEntityKeys) {
            known = known || key == k;
        }
        if (!known) {
            at("." + key, [&, &name = key] {
                ctx_.fail(
                    "an entity key (id, name, tag, layer, active, position, rotation, scale, "
                    "children, components, template)",
                    nlohmann::json(name));
            });
        }
    }
}

// Ids are optional and serve only references within the file. The entry made here is what lookup()
// later finds.
void Build::readId(const nlohmann::json& j, Entity& e) {
    if (!j.contains("id")) {
        return;
    }
    at(".id", [&] {
        const auto& v = j["id"];
        // Fractions such as 1.5, and 1.0 too, are not integers to the parser and are refused. An
        // unsigned value above the signed 64-bit maximum, such as 9223372036854775808, is refused
        // as well, because the conversion below would turn it into another number.
        if (!v.is_number_integer() ||
            (v.is_number_unsigned() &&
             v.get<std::uint64_t>() >
                 static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))) {
            ctx_.fail("a whole-number id", v);
        }
        std::int64_t id = v.get<std::int64_t>();
        // try_emplace leaves an existing entry alone, so on a duplicate the message can name the
        // path where the id was first defined, for example "entities[0].id".
        auto [it, fresh] = ids_.try_emplace(id, &e, ctx_.path);
        if (!fresh) {
            ctx_.fail("an id not used before in this file (" + std::to_string(id) +
                          " is the id at " + it->second.second + ")",
                      v);
        }
    });
}

// Each value starts from its default and is replaced if its key is present. All of them are then
// set and recorded, defaulted ones included, so a replayed entity does not depend on which keys
// the file spelled out.
void Build::readAttributes(const nlohmann::json& j, Entity& e) {
    std::string tag = e.tag();
    optional(j, "tag", tag);
    e.setTag(tag);
    int layer = 0;
    optional(j, "layer", layer);
    // The default 0 passes, so this branch is entered only with a "layer" key in j, and the
    // message can quote its value.
    if (layer < 0 || layer > 31) {
        at(".layer", [&] { ctx_.fail("a layer from 0 to 31", j["layer"]); });
    }
    e.setLayer(layer);
    bool active = true;
    optional(j, "active", active);
    e.setActive(active);  // not live: runs no hooks
    Vec3 position(0.0f);
    Quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    Vec3 scale(1.0f);
    optional(j, "position", position);
    optional(j, "rotation", rotation);
    optional(j, "scale", scale);
    e.setLocalPosition(position);
    e.setLocalRotation(rotation);
    e.setLocalScale(scale);
    if (recipe_ != nullptr) {
        recipe_->attributes(e, tag, layer, active, position, rotation, scale);
    }
}

// Shared by components(), which makes what the list names, and componentOverrides(), which looks
// it up on a copy. fn runs while the path stands at the entry, such as "components[1]", so it can
// fail there or store that path.
void Build::eachComponent(
    const nlohmann::json& list,
    const std::function<void(const nlohmann::json&, const std::string&)>& fn) {
    if (!list.is_array()) {
        ctx_.fail("a list of components", list);
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        at("[" + std::to_string(i) + "]", [&] {
            const auto& cj = list[i];
            if (!cj.is_object()) {
                ctx_.fail("a component object {\"type\": ...}", cj);
            }
            if (!cj.contains("type")) {
                ctx_.fail("a component with \"type\"", cj);
            }
            std::string typeName;
            at(".type", [&] { FieldCodec<std::string>::read(cj["type"], typeName, ctx_); });
            fn(cj, typeName);
        });
    }
}

// Adds the components with their defaults and queues their JSON. Fields wait for pass 2 because
// they may refer to entities that come later in the file.
void Build::components(const nlohmann::json& list, Entity& e) {
    const TypeRegistry& types = ctx_.host.types();
    eachComponent(list, [&](const nlohmann::json& cj, const std::string& typeName) {
        const TypeInfo* info = types.find(typeName);
        if (info == nullptr) {
            at(".type", [&] { ctx_.fail("a registered component type", cj["type"]); });
        }
        Component& c = e.addComponent(types.make(typeName));
        // "enabled" switches the component off unless its type declares a field of that name.
        std::optional<bool> switched;
        if (cj.contains("enabled") && info->field("enabled") == nullptr) {
            bool enabled = true;
            optional(cj, "enabled", enabled);
            c.setEnabled(enabled);
            // Stays empty when the key is absent or belongs to a declared field. The replay then
            // leaves the component's own initial state alone.
            switched = enabled;
        }
        if (recipe_ != nullptr) {
            recipe_->component(c, *info, switched);
        }
        // Queued in creation order, which is the order pass 2 follows. The pointer to cj stays
        // good because the list belongs to the parsed document, not to this loop.
        pending_.push_back(Pending{&c, info, &cj, ctx_.path});
    });
}

// The root has depth 0, so its children are at 1 and the deepest allowed entity is at 64. An
// entity at depth 64 may still have an empty "children" list; a single entry in it is refused.
void Build::children(const nlohmann::json& list, Entity& e, int depth) {
    if (!list.is_array()) {
        ctx_.fail("a list of entities", list);
    }
    if (!list.empty() && depth + 1 > kMaxChildDepth) {
        ctx_.fail("at most " + std::to_string(kMaxChildDepth) + " levels of nested children", list);
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        at("[" + std::to_string(i) + "]", [&] { entity(list[i], &e, depth + 1, nullptr); });
    }
}

// Without a recipe the value is simply read. With one, readKept both sets the field on the
// prototype and returns a function that sets it again on a copy.
void Build::readField(const FieldInfo& field, Component& c, const nlohmann::json& value) {
    if (recipe_ == nullptr) {
        field.read(c, value, ctx_);
        return;
    }
    FieldApply apply = field.readKept ? field.readKept(c, value, ctx_) : FieldApply();
    // A field type without readKept still has to be read, so that the prototype is complete. It
    // leaves `apply` empty, which leads to the refusal below.
    if (!field.readKept) {
        field.read(c, value, ctx_);
    }
    if (apply) {
        recipe_->field(c, std::move(apply));
    } else {
        // One field that cannot be replayed spoils the whole record, not just that field:
        // loadTemplate drops a recipe that is not copyable, and later copies are built from the
        // JSON.
        recipe_->refuse();
    }
}

// Must run after the last root() call, when every id of the file is known.
void Build::fields() {
    for (const Pending& p : pending_) {
        fieldsOf(p);
    }
}

// Sets the fields present in the entry; the rest keep the value they have. The parser's objects
// iterate in sorted key order, so fields are set alphabetically by name and not as the file lists
// them.
void Build::fieldsOf(const Pending& p) {
    std::string saved = ctx_.path;
    for (const auto& [key, value] : p.json->items()) {
        // These keys are not fields. "enabled" gets through only for a type that declares a field
        // of that name; for other types it is the component's switch.
        if (key == "type" || (key == "enabled" && p.type->field("enabled") == nullptr)) {
            continue;
        }
        // Rebuilt from the stored path for each key, since pass 2 goes through a flat list and has
        // no enclosing at() calls to extend.
        ctx_.path = p.path + "." + key;
        const FieldInfo* field = p.type->field(key);
        if (field == nullptr) {
            // Names the fields the type does have, so that a typo can be corrected from the
            // message alone. The offending key itself is passed as the value found.
            std::string names;
            for (std::size_t i = 0; i < p.type->fields.size() && i < kMaxFieldNamesShown; ++i) {
                names += (i == 0 ? "" : ", ") + p.type->fields[i].name;
            }
            if (p.type->fields.size() > kMaxFieldNamesShown) {
                names += ", ...";
            }
            ctx_.fail("a field of " + p.type->name +
                          (names.empty() ? " (it has none)" : " (" + names + ")"),
                      nlohmann::json(key));
        }
        readField(*field, *p.component, value);
    }
    ctx_.path = saved;
}

// "templates/./a.json" and "templates//a.json" are "templates/a.json"; nothing may leave the
// assets folder.
bool normalTemplatePath(const std::string& path, std::string& out, std::string& error) {
    if (path.empty()) {
        error = "a template path must not be empty";
        return false;
    }
    if (path.front() == '/') {
        error = "template path \"" + path + "\" must be relative to the assets folder";
        return false;
    }
    // File calls of the platform end a name at a NUL, so the name opened could differ from the one
    // checked and used as the cache key.
    if (path.find('\0') != std::string::npos) {
        error = "template path contains a NUL character";
        return false;
    }
    std::string result;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part.empty() || part == ".") {
            continue;
        }
        // Refused wherever it occurs, even in "templates/../a.json", which would end up inside the
        // folder. No part ever has to be resolved against the one before it.
        if (part == "..") {
            error = "template path \"" + path + "\" must stay inside the assets folder (no \"..\")";
            return false;
        }
        result += (result.empty() ? "" : "/") + part;
    }
    // Paths such as "." or "./" consist only of skipped parts and leave nothing to open.
    if (result.empty()) {
        error = "template path \"" + path + "\" names no file";
        return false;
    }
    out = result;
    return true;
}

}  // namespace

bool SceneLoader::buildScene(const std::string& file, std::vector<std::unique_ptr<Entity>>& roots,
                             std::string& error) {
    auto json = readJsonFile(file, error);
    if (!json) {
        return false;
    }
    return buildSceneJson(*json, file, roots, error);
}

// Collects the roots in a local list and appends them to `roots` after both passes have succeeded.
// On failure `roots` is untouched; on success its earlier entries stay in front.
bool SceneLoader::buildSceneJson(const nlohmann::json& scene, const std::string& fileForMessages,
                                 std::vector<std::unique_ptr<Entity>>& roots, std::string& error) {
    std::vector<std::unique_ptr<Entity>> built;
    try {
        Build b(host_, fileForMessages);
        LoadContext& ctx = b.ctx();
        if (!scene.is_object()) {
            ctx.fail("a scene object {\"entities\": [...]}", scene);
        }
        // Done before the test for a missing list, so a misspelt {"entites": [...]} is reported by
        // its wrong key and not as a scene without entities.
        for (const auto& [key, value] : scene.items()) {
            if (key != "entities") {
                ctx.at(key, [&, &name = key] {
                    ctx.fail("only \"entities\" at the top level", nlohmann::json(name));
                });
            }
        }
        if (!scene.contains("entities")) {
            ctx.fail("a scene object with \"entities\"", scene);
        }
        const auto& list = scene["entities"];
        ctx.path = "entities";
        if (!list.is_array()) {
            ctx.fail("a list of entities", list);
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            ctx.path = "entities[" + std::to_string(i) + "]";
            built.push_back(b.root(list[i]));
        }
        // One call for all the roots, after the loop: a field in "entities[0]" may name an id
        // defined in "entities[5]".
        b.fields();
    } catch (const LoadError& e) {
        // A LoadError already carries the file and the JSON path, so its text is passed on as it
        // is. Other exceptions know neither and get the file name in front.
        error = e.what();
        return false;
    } catch (const std::exception& e) {
        error = fileForMessages + ": cannot be loaded: " + e.what();
        return false;
    }
    for (auto& r : built) {
        roots.push_back(std::move(r));
    }
    return true;
}

std::unique_ptr<Entity> SceneLoader::buildFromTemplate(const EntityTemplate& tpl,
                                                       std::string& error) {
    // The prototype itself is not copied here: the record is replayed, or the JSON is built again
    // when no record was kept. Either way the caller owns a fresh tree.
    if (tpl.recipe_ != nullptr) {
        return tpl.recipe_->build(host_, error);
    }
    return buildFromJson(tpl, nullptr, error);
}

// Runs both passes over a template's description. loadTemplate passes a recipe to record the
// prototype; buildFromTemplate passes null. Exceptions end here and become a null result with
// `error` filled in.
std::unique_ptr<Entity> SceneLoader::buildFromJson(const EntityTemplate& tpl,
                                                   TemplateRecipe* recipe, std::string& error) {
    std::string file = (std::filesystem::path(host_.config().assetsDir) / tpl.path()).string();
    try {
        Build b(host_, file, recipe);
        std::unique_ptr<Entity> root = b.root(tpl.description());
        b.fields();
        return root;
    } catch (const LoadError& e) {
        error = e.what();
    } catch (const std::exception& e) {
        error = file + ": cannot be built: " + e.what();
    }
    return nullptr;
}

std::shared_ptr<const EntityTemplate> SceneLoader::loadTemplate(const std::string& path,
                                                                std::string& error) {
    // A path already in its normal form (every scene entry of a large battle names one) is
    // found without normalising it again: the cache's keys are normal forms.
    if (auto it = templates_.find(path); it != templates_.end()) {
        return it->second;
    }
    std::string key;
    if (!normalTemplatePath(path, key, error)) {
        return nullptr;
    }
    // Catches other spellings: "templates//a.json" misses the first lookup and hits here as
    // "templates/a.json", so a file is not loaded twice under two names.
    if (auto it = templates_.find(key); it != templates_.end()) {
        return it->second;
    }
    // A template enters the cache only once it is finished. Meeting its key in loading_ therefore
    // means that building its prototype has led back to it, and going on would recurse without
    // end.
    if (loading_.count(key) != 0) {
        error = "template \"" + key +
                "\" refers to itself (through its own fields or those of "
                "the templates it names)";
        return nullptr;
    }
    // Each load in progress has one entry, so the size is the current nesting depth: with 16 under
    // way, a seventeenth is refused. Templates already in the cache returned earlier and do not
    // count.
    if (loading_.size() >= kMaxTemplateDepth) {
        error = "templates name templates more than " + std::to_string(kMaxTemplateDepth) +
                " levels deep";
        return nullptr;
    }
    // Removes the entry on every way out, failures included. An entry left behind would make the
    // next request for this template look like a cycle.
    struct Mark {
        std::map<std::string, bool>& loading;
        std::string key;
        ~Mark() { loading.erase(key); }
    } mark{loading_, key};
    loading_[key] = true;

    std::string file = (std::filesystem::path(host_.config().assetsDir) / key).string();
    auto json = readJsonFile(file, error);
    if (!json) {
        return nullptr;
    }
    auto tpl = std::make_shared<EntityTemplate>(key, std::move(*json));
    // The prototype's build is recorded; every copy is then built by the record.
    auto recipe = std::make_unique<TemplateRecipe>();
    // This step can re-enter loadTemplate, for a "template" key or for fields that name templates;
    // those loads nest inside this one.
    std::unique_ptr<Entity> prototype = buildFromJson(*tpl, recipe.get(), error);
    if (!prototype) {
        return nullptr;
    }
    // The recipe looks entities up by their addresses in this prototype, so the template keeps the
    // prototype for as long as it keeps the recipe.
    tpl->prototype_ = std::move(prototype);
    if (recipe->copyable()) {
        tpl->recipe_ = std::move(recipe);
    }
    // Reached only on success. A template that failed is not remembered, so asking again reads the
    // file again and reports the error afresh.
    templates_[key] = tpl;
    return tpl;
}

}  // namespace gf
