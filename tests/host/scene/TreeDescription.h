// An entity tree as plain JSON, for comparing two builds of one template: every entity in
// hierarchy order with its attributes and exact placement, every component with its switch and
// every declared field as a dump writes it. Run-wide entity ids (which differ between builds) are
// written as the entity's place in the tree ("#3"); an id from outside the tree as "outside".
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/core/TypeRegistry.h"

namespace gf::test {

inline void collectTree(const Entity& e, std::vector<const Entity*>& out) {
    out.push_back(&e);
    for (std::size_t i = 0; i < e.childCount(); ++i) {
        collectTree(*e.child(i), out);
    }
}

inline nlohmann::json placeOfId(const nlohmann::json& v,
                                const std::map<std::uint64_t, int>& places) {
    if (!v.is_number_integer()) {
        return v;
    }
    auto it = places.find(v.get<std::uint64_t>());
    return it == places.end() ? nlohmann::json("outside")
                              : nlohmann::json("#" + std::to_string(it->second));
}

// Entity ids inside a field's written value, by the field's kind.
inline nlohmann::json placesInField(const std::string& kind, nlohmann::json v,
                                    const std::map<std::uint64_t, int>& places) {
    if (kind.find("binding") != std::string::npos) {
        if (v.is_object() && v.contains("target")) {
            v["target"] = placeOfId(v["target"], places);
        }
        if (v.is_array()) {
            for (auto& item : v) {
                if (item.is_object() && item.contains("target")) {
                    item["target"] = placeOfId(item["target"], places);
                }
            }
        }
        return v;
    }
    if (kind.find("entity id") == std::string::npos) {
        return v;
    }
    if (v.is_array()) {
        for (auto& item : v) {
            item = placeOfId(item, places);
        }
        return v;
    }
    return placeOfId(v, places);
}

inline nlohmann::json describeTree(Host& host, const Entity& root) {
    std::vector<const Entity*> all;
    collectTree(root, all);
    std::map<std::uint64_t, int> places;
    for (std::size_t i = 0; i < all.size(); ++i) {
        places[all[i]->id()] = static_cast<int>(i);
    }
    nlohmann::json out = nlohmann::json::array();
    for (const Entity* e : all) {
        const Vec3 p = e->localPosition();
        const Quat q = e->localRotation();
        const Vec3 s = e->localScale();
        nlohmann::json d = {
            {"name", e->name()},
            {"tag", e->tag()},
            {"layer", e->layer()},
            {"active", e->activeSelf()},
            {"parent",
             e->parent() == nullptr ? nlohmann::json() : placeOfId(e->parent()->id(), places)},
            {"placement", {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z}}};
        nlohmann::json components = nlohmann::json::array();
        for (const auto& c : e->components()) {
            const TypeInfo* type = host.types().typeOf(*c);
            nlohmann::json cd = {{"type", type == nullptr ? "?" : type->name},
                                 {"enabled", c->enabled()}};
            if (type != nullptr) {
                for (const FieldInfo& f : type->fields) {
                    cd[f.name] = placesInField(f.kind, f.write(*c), places);
                }
            }
            components.push_back(cd);
        }
        d["components"] = components;
        out.push_back(d);
    }
    return out;
}

}  // namespace gf::test
