// Run-wide entities: made once from the run file's templates; found by component type name.
#include "host/scene/RunWide.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/core/TypeRegistry.h"
#include "host/scene/EntityTemplate.h"
#include "host/scene/SceneLoader.h"

namespace gf {

namespace {

// Searches the tree depth-first: an entity's own components in list order, then each child's whole
// subtree. The first match wins, so a component on the root hides one of the same type further
// down. A component whose type the registry does not know is passed over.
Component* findIn(Entity& e, const TypeRegistry& types, const std::string& typeName) {
    for (const auto& c : e.components()) {
        const TypeInfo* info = types.typeOf(*c);
        if (info != nullptr && info->name == typeName) {
            return c.get();
        }
    }
    for (std::size_t i = 0; i < e.childCount(); ++i) {
        if (Component* c = findIn(*e.child(i), types, typeName)) {
            return c;
        }
    }
    return nullptr;
}

}  // namespace

bool spawnRunWide(Host& host, const std::string& runFile, std::string& error) {
    const std::filesystem::path path = std::filesystem::path(host.config().assetsDir) / runFile;
    std::ifstream in(path);
    if (!in) {
        error = "run: cannot read " + path.string();
        return false;
    }
    // With exceptions switched off, malformed text gives a discarded value instead of throwing, so
    // the one test below covers bad syntax as well as a wrong shape.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("templates") ||
        !j["templates"].is_array()) {
        error = "run: " + path.string() + ": expected {\"templates\": [template paths]}";
        return false;
    }
    // Every template is loaded before anything is made, so a bad entry makes nothing.
    std::vector<std::shared_ptr<const EntityTemplate>> templates;
    for (const auto& entry : j["templates"]) {
        if (!entry.is_string()) {
            error = "run: " + path.string() + ": expected a template path, got " + entry.dump();
            return false;
        }
        std::string why;
        auto tpl = host.loader().loadTemplate(entry.get<std::string>(), why);
        if (!tpl) {
            error = "run: " + path.string() + ": " + why;
            return false;
        }
        templates.push_back(std::move(tpl));
    }
    for (const auto& tpl : templates) {
        // instantiate takes an explicit placement, so the prototype's own is handed back to it to
        // keep each copy where its template puts it.
        const Entity* proto = tpl->prototype();
        Ref<Entity> made = host.instantiate(*tpl, proto->localPosition(), proto->localRotation());
        // A copy that is already gone, or asked to be destroyed, when instantiate returns is left
        // unmarked. This does not count as a failure of the run file.
        if (Entity* e = made.get(); e != nullptr && !e->destroyRequested()) {
            host.markSurvive(*e);
        }
    }
    return true;
}

Component* findRunWide(Host& host, const std::string& typeName) {
    for (Entity* root : host.roots()) {
        // The host's roots include entities of the current scene, which would be lost at the next
        // load. Only survivors count as run-wide, and one awaiting destruction must not be handed
        // out.
        if (!root->survivesSceneLoad() || root->destroyRequested()) {
            continue;
        }
        if (Component* c = findIn(*root, host.types(), typeName)) {
            return c;
        }
    }
    return nullptr;
}

}  // namespace gf
