// The dump: entities in hierarchy order with their declared component fields, the preference
// store and the log since the previous dump; plus the path lookup behind `expect`.
//
// Index: header and sections (StateDump, dump) | entities (entities, entityJson, componentsOf)
//        | names (findEntity) | paths (lookup, lookupEntity, navigate)
#include "platform/script/StateDump.h"

#include <map>
#include <stdexcept>

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/core/TypeRegistry.h"
#include "host/prefs/PreferenceStore.h"

namespace gf {

namespace {

// Turns the live host into JSON and resolves dotted paths against that same JSON. Sections are
// callbacks: dump runs the wanted ones with consume set, lookup runs one without it, so checking a
// path does not use up what the next dump reports. Two log captures keep this apart: dumps drain
// sinceDump_, while log.contains searches wholeRun_. lookup answers a few prefixes directly; other
// paths are split at the dots, and navigate walks them through a value built for that call.
std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char ch : path) {
        if (ch == '.') {
            parts.push_back(part);
            part.clear();
        } else {
            part += ch;
        }
    }
    parts.push_back(part);
    return parts;
}

// Undoes split for the parts in [from, to): entity, A, B with from 1 and to 3 gives "A.B". The
// lookups use it to try names and keys that contain dots.
std::string join(const std::vector<std::string>& parts, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        out += (i == from ? "" : ".") + parts[i];
    }
    return out;
}

// At most nine digits, so the largest index is 999999999 and the std::stoi and std::stoul calls
// made after this check cannot go out of range.
bool isIndex(const std::string& s) {
    return !s.empty() && s.size() < 10 && s.find_first_not_of("0123456789") == std::string::npos;
}

nlohmann::json vec(Vec3 v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

}  // namespace

// ---- header and sections -------------------------------------------------------------------

StateDump::StateDump(Host& host) : host_(host), sinceDump_(host.log()), wholeRun_(host.log()) {
    // The built-in sections capture this, so the object has to stay where it was constructed;
    // callbacks in a copy would still point at the old one.
    addSection("entities", [this](bool) { return entities(); });
    addSection("prefs", [this](bool) {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [key, value] : host_.prefs().all()) {
            out[key] = value;
        }
        return out;
    });
    // What the store could not save: each key's value held in memory only (null for a key
    // removed in memory but still in the file). Empty while every value is saved.
    addSection("prefsUnsaved", [this](bool) {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [key, value] : host_.prefs().unsaved()) {
            out[key] = value ? nlohmann::json(*value) : nlohmann::json(nullptr);
        }
        return out;
    });
    addSection("log", [this](bool consume) {
        return nlohmann::json(consume ? sinceDump_.take() : sinceDump_.lines());
    });
}

// A name occurs at most once in sections_, which lets lookup stop at the first match. A section
// must not add sections while it runs, because dump is iterating over the same vector.
void StateDump::addSection(const std::string& name, Section section) {
    for (auto& s : sections_) {
        if (s.first == name) {
            s.second = std::move(section);
            return;
        }
    }
    sections_.emplace_back(name, std::move(section));
}

bool StateDump::hasSection(const std::string& name) const {
    for (const auto& s : sections_) {
        if (s.first == name) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> StateDump::sectionNames() const {
    std::vector<std::string> out;
    for (const auto& s : sections_) {
        out.push_back(s.first);
    }
    return out;
}

// lookup lists these four keys by hand; a new header field must be added there too, or a path to
// it is rejected as naming nothing.
nlohmann::json StateDump::header() const {
    nlohmann::json out = nlohmann::json::object();
    out["version"] = 1;
    out["frame"] = host_.clock().frameCount();
    out["time"] = host_.clock().time();
    out["scene"] = host_.activeSceneIndex();
    return out;
}

nlohmann::json StateDump::dump() {
    return dump(sectionNames());
}

// A name in `what` that matches no section is ignored without an error, and the header is present
// whatever is asked for.
nlohmann::json StateDump::dump(const std::vector<std::string>& what) {
    nlohmann::json out = header();
    for (const auto& [name, section] : sections_) {
        bool wanted = false;
        for (const auto& w : what) {
            wanted = wanted || w == name;
        }
        // A section left out is not run, so nothing of it is consumed: after a dump of prefs
        // alone, the log lines still wait for the next dump that includes log.
        if (wanted) {
            out[name] = section(true);
        }
    }
    return out;
}

// ---- entities ------------------------------------------------------------------------------

nlohmann::json StateDump::entities() const {
    nlohmann::json out = nlohmann::json::array();
    host_.forEachEntity([&](Entity& e) { out.push_back(entityJson(e)); });
    return out;
}

nlohmann::json StateDump::entityJson(const Entity& e) const {
    nlohmann::json children = nlohmann::json::array();
    // Children are listed by id and not nested, since the entities section is one flat array.
    for (const auto& c : e.children()) {
        children.push_back(c->id());
    }
    // The world ("lossy") scale: local scales multiplied up the parent chain.
    Vec3 scale = e.localScale();
    for (const Entity* p = e.parent(); p != nullptr; p = p->parent()) {
        // For example, a local x scale of 2 under a parent of 3 and a grandparent of 0.5 is
        // reported as 3.
        scale *= p->localScale();
    }
    Quat r = e.rotation();
    nlohmann::json out = nlohmann::json::object();
    out["id"] = e.id();
    out["name"] = e.name();
    out["tag"] = e.tag();
    out["layer"] = e.layer();
    out["active"] = e.activeSelf();
    out["activeInHierarchy"] = e.activeInHierarchy();
    out["parent"] = e.parent() != nullptr ? nlohmann::json(e.parent()->id()) : nullptr;
    out["children"] = std::move(children);
    out["position"] = vec(e.position());
    out["rotation"] = nlohmann::json::array({r.x, r.y, r.z, r.w});
    out["scale"] = vec(scale);
    out["components"] = componentsOf(e);
    return out;
}

nlohmann::json StateDump::componentsOf(const Entity& e) const {
    nlohmann::json out = nlohmann::json::object();
    // How many of each type are named so far: the next "Type#n" starts from there, so an entity
    // with thousands of one type is dumped in linear time, not in a walk over the names taken.
    std::map<std::string, int> named;
    for (const auto& c : e.components()) {
        const TypeInfo* info = host_.types().typeOf(*c);
        if (info == nullptr) {
            continue;  // made in code and never declared: nothing to show
        }
        nlohmann::json fields = nlohmann::json::object();
        for (const auto& f : info->fields) {
            try {
                fields[f.name] = f.write(*c);
            } catch (const std::exception&) {
                // One field that cannot be written becomes null, and the rest of the dump is kept.
                fields[f.name] = nullptr;
            }
        }
        // A type that declares its own "enabled" field keeps that value; otherwise the component's
        // own flag is added under the name.
        if (info->field("enabled") == nullptr) {
            fields["enabled"] = c->enabled();
        }
        // A second component of the same type on one entity is "Type#1", and so on.
        int& n = named[info->name];
        std::string key = n == 0 ? info->name : info->name + "#" + std::to_string(n);
        // Repeats only when the key is already taken, as when another type's own name looks like
        // "Button#1".
        while (out.contains(key)) {
            key = info->name + "#" + std::to_string(++n);
        }
        ++n;
        out[key] = std::move(fields);
    }
    return out;
}

// ---- names ---------------------------------------------------------------------------------

Entity* StateDump::findEntity(const std::string& nameWithIndex, bool orInactive) const {
    std::string name = nameWithIndex;
    int occurrence = 0;
    auto hash = nameWithIndex.rfind('#');
    // The suffix counts as an index only if no entity is found under the full text, so an entity
    // really named "Crate#2" wins. Otherwise "Crate#2" becomes name "Crate" and occurrence 2,
    // counted from zero.
    if (hash != std::string::npos && isIndex(nameWithIndex.substr(hash + 1)) &&
        host_.find(nameWithIndex) == nullptr) {
        name = nameWithIndex.substr(0, hash);
        occurrence = std::stoi(nameWithIndex.substr(hash + 1));
    }
    if (Entity* e = host_.find(name, occurrence)) {
        return e;
    }
    // Inactive entities are considered only when the plain name finds nothing. With two active
    // Robots, "Robot#5" gives null even with orInactive set.
    if (!orInactive || host_.find(name) != nullptr) {
        return nullptr;
    }
    Entity* found = nullptr;
    int seen = 0;
    host_.forEachEntity([&](Entity& e) {
        // The order of the tests matters: seen goes up only for entities of this name, and stops
        // once one is found, since the walk itself goes on to the end.
        if (found == nullptr && e.name() == name && seen++ == occurrence) {
            found = &e;
        }
    });
    return found;
}

// ---- paths ---------------------------------------------------------------------------------

StateDump::Lookup StateDump::lookup(const std::string& path) {
    static const std::string contains = "log.contains.";
    static const std::string countTag = "count.tag.";
    static const std::string prefs = "prefs.";
    // The prefixes are tested before the path is split, so the text, tag or key after them may
    // contain dots. A bare "prefs" lacks the final dot and falls through to the section of that
    // name.
    if (path.starts_with(contains)) {
        std::string text = path.substr(contains.size());
        return Lookup{nlohmann::json(wholeRun_.contains(text)), {}, {}};
    }
    if (path.starts_with(countTag)) {
        std::string tag = path.substr(countTag.size());
        int n = 0;
        host_.forEachEntity([&](Entity& e) {
            // An entity already asked to be destroyed is left out, even while the host still
            // visits it.
            n += (e.tag() == tag && e.activeInHierarchy() && !e.destroyRequested()) ? 1 : 0;
        });
        return Lookup{nlohmann::json(n), {}, {}};
    }
    if (path.starts_with(prefs)) {
        std::string key = path.substr(prefs.size());
        const PreferenceStore& store = host_.prefs();
        std::string unsaved;
        // Checked before hasKey because a key removed in memory can still have an entry here, and
        // both results below must carry the reason.
        if (store.unsaved().count(key) != 0) {
            unsaved = "only in memory, the save failed: " + store.saveError();
        }
        if (!store.hasKey(key)) {
            return Lookup{std::nullopt,
                          unsaved.empty() ? "no preference \"" + key + "\" is stored"
                                          : "removed, but still in the file (" + unsaved + ")",
                          unsaved};
        }
        return Lookup{nlohmann::json(store.getInt(key, 0)), {}, unsaved};
    }
    std::vector<std::string> parts = split(path);
    // split returns at least one part, even for an empty path, so parts[0] exists.
    const std::string& first = parts[0];
    if (first == "entity") {
        return lookupEntity(parts);
    }
    if (first == "version" || first == "frame" || first == "time" || first == "scene") {
        // The walk starts at part 0 because the first part is itself a key of the header. For a
        // section it starts at 1, as the name has already chosen the value.
        return navigate(header(), parts, 0, "the dump");
    }
    for (const auto& [name, section] : sections_) {
        if (name == first) {
            return navigate(section(false), parts, 1, first);
        }
    }
    // Thrown for a path that cannot match, unlike a Lookup with an absent reason, which means the
    // path is valid but has no value now.
    throw std::invalid_argument("\"" + path +
                                "\" names nothing in a dump (it starts with entity, count.tag, "
                                "log.contains, prefs, scene, frame, time, version or a section)");
}

StateDump::Lookup StateDump::lookupEntity(const std::vector<std::string>& parts) {
    if (parts.size() < 2 || parts[1].empty()) {
        throw std::invalid_argument("\"entity\" needs a name: entity.NAME...");
    }
    // A name may hold dots: take the longest run of parts that names an entity.
    for (std::size_t to = parts.size(); to > 1; --to) {
        std::string name = join(parts, 1, to);
        if (Entity* e = findEntity(name, true)) {
            return navigate(entityJson(*e), parts, to, "entity " + name);
        }
    }
    return Lookup{std::nullopt, "no entity named " + parts[1], {}};
}

// Narrows its own copy of the value one step at a time, while `at` collects the path so far for
// the messages. With no parts left, the whole value is returned.
StateDump::Lookup StateDump::navigate(nlohmann::json value, const std::vector<std::string>& parts,
                                      std::size_t from, const std::string& where) {
    std::string at = where;
    std::size_t i = from;
    while (i < parts.size()) {
        if (value.is_array()) {
            // isIndex has to come first, as std::stoul would throw on text that is not a number.
            // In an array of 3, the parts 0 to 2 are accepted.
            if (!isIndex(parts[i]) || std::stoul(parts[i]) >= value.size()) {
                return Lookup{std::nullopt,
                              at + " has no element " + parts[i] + " (it has " +
                                  std::to_string(value.size()) + ")",
                              {}};
            }
            // The element lives inside the array held by value, so it is moved out before value is
            // overwritten.
            nlohmann::json next = std::move(value[std::stoul(parts[i])]);
            value = std::move(next);
            at += "." + parts[i];
            ++i;
            continue;
        }
        if (value.is_object()) {
            // Keys may hold dots too: the longest match wins.
            bool found = false;
            for (std::size_t to = parts.size(); to > i; --to) {
                std::string key = join(parts, i, to);
                auto it = value.find(key);
                if (it != value.end()) {
                    nlohmann::json next = std::move(*it);
                    value = std::move(next);
                    at += "." + key;
                    // One key may use up several parts, so the walk resumes after all of them.
                    i = to;
                    found = true;
                    break;
                }
            }
            if (!found) {
                return Lookup{std::nullopt, at + " has no \"" + parts[i] + "\"", {}};
            }
            continue;
        }
        // Reached when parts remain after a number, string, boolean or null, as in
        // entity.A.position.1.x.
        return Lookup{std::nullopt, at + " is a single value, it has no \"" + parts[i] + "\"", {}};
    }
    return Lookup{std::move(value), {}, {}};
}

}  // namespace gf
