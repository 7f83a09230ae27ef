// The driver's JSON picture of a run: a header (version, frame, time, scene) and named sections
// (entities, prefs, log, and whatever services add: audio, gui, ads). Also answers the dotted
// paths of `expect` ("entity.Robot_A.position.1", "count.tag.enemydino", "log.contains.TEXT").
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/core/Log.h"

namespace gf {

class Host;
class Entity;

class StateDump {
  public:
    // Builds a section's value. `consume` is true for a `dump` command: sections that hold "what
    // happened since the previous dump" (log, audio) forget it then; `expect` only peeks.
    using Section = std::function<nlohmann::json(bool consume)>;

    explicit StateDump(Host& host);

    // Adds a section by name (replacing one of the same name); dumps list sections in the order
    // they were first added.
    void addSection(const std::string& name, Section section);
    bool hasSection(const std::string& name) const;
    std::vector<std::string> sectionNames() const;

    // The whole dump; or the header and the named sections only.
    nlohmann::json dump();
    nlohmann::json dump(const std::vector<std::string>& what);

    struct Lookup {
        std::optional<nlohmann::json> value;
        std::string absent;  // why there is no value
        // A preference whose value is not what the file holds: why (a failed save). An `expect`
        // on it fails whatever the value, since what it checks would not outlive the run.
        std::string unsaved;
    };
    // The value at a dotted path. Throws std::invalid_argument when the path cannot name anything
    // in a dump (an unknown first part).
    Lookup lookup(const std::string& path);

    nlohmann::json entityJson(const Entity& e) const;
    // "NAME" or "NAME#k": the k-th entity of that name that is active in hierarchy, in hierarchy
    // order. With `orInactive`, when no active one matches, the k-th of that name of all.
    Entity* findEntity(const std::string& nameWithIndex, bool orInactive = false) const;

  private:
    nlohmann::json header() const;
    nlohmann::json entities() const;
    nlohmann::json componentsOf(const Entity& e) const;
    Lookup lookupEntity(const std::vector<std::string>& parts);
    static Lookup navigate(nlohmann::json value, const std::vector<std::string>& parts,
                           std::size_t from, const std::string& where);

    Host& host_;
    LogCapture sinceDump_;
    LogCapture wholeRun_;
    std::vector<std::pair<std::string, Section>> sections_;
};

}  // namespace gf
