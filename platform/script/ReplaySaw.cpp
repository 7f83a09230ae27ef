// Writing, reading and checking the state lines of a recorded game.
#include "platform/script/ReplaySaw.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "host/core/Host.h"
#include "host/prefs/PreferenceStore.h"

namespace gf {

namespace {

using nlohmann::json;

// Compares as double so that a huge unsigned value is not wrapped to a negative one:
// 18446744073709551615 becomes about 1.8e19 and fails a limit of 2^53. Both ends are allowed, and
// 3.0 fails for its type.
bool wholeIn(const json& v, double least, double most) {
    return v.is_number_integer() && v.get<double>() >= least && v.get<double>() <= most;
}

std::string valueText(const std::optional<int>& v) {
    return v ? std::to_string(*v) : std::string("none");
}

}  // namespace

std::string ReplaySaw::line() const {
    std::string out =
        "{\"do\": \"saw\", \"frame\": " + std::to_string(frame) +
        ", \"scene\": " + std::to_string(scene) + ", \"loads\": " + std::to_string(sceneLoads) +
        ", \"made\": " + std::to_string(made) + ", \"draws\": " + std::to_string(draws);
    if (whole) {
        char t[40];
        // Seventeen significant digits bring a double back as the same double, so the playback
        // compares with the clock the recording really had.
        std::snprintf(t, sizeof t, "%.17g", time);
        out += ", \"time\": ";
        out += t;
        out += ", \"end\": true";
    }
    json p = json::object();
    for (const auto& [key, value] : prefs) {
        // A preference without a value is written as null, which parse() turns back into an empty
        // optional; leaving the key out would lose the removal.
        p[key] = value ? json(*value) : json(nullptr);
    }
    out += ", \"prefs\": " + p.dump() + "}";
    return out;
}

// Stops at the first bad field with its reason in `why`; a late failure, such as a bad preference,
// leaves `out` partly filled.
bool ReplaySaw::parse(const json& c, ReplaySaw& out, std::string& why) {
    constexpr double kMost = 9007199254740992.0;  // 2^53: whole numbers a double holds
    for (const char* key : {"frame", "loads", "made", "draws"}) {
        if (!c.contains(key) || !wholeIn(c[key], 0, kMost)) {
            why = std::string("\"") + key + "\" must be a whole number from 0";
            return false;
        }
    }
    if (!c.contains("scene") || !wholeIn(c["scene"], -1, std::numeric_limits<int>::max())) {
        why = "\"scene\" must be a scene index (or -1 before the first)";
        return false;
    }
    out.frame = c["frame"].get<std::uint64_t>();
    out.sceneLoads = c["loads"].get<int>();
    out.made = c["made"].get<std::uint64_t>();
    out.draws = c["draws"].get<std::uint64_t>();
    out.scene = c["scene"].get<int>();
    // The presence of "end" makes a line whole, and its value must then be true: "end": false is
    // refused, not read as an ordinary line. A "time" without "end" is ignored and the clock stays
    // 0.
    out.whole = c.contains("end");
    if (out.whole && (!c["end"].is_boolean() || !c["end"].get<bool>() || !c.contains("time") ||
                      !c["time"].is_number())) {
        why = "\"end\" must be true, with the level clock in \"time\"";
        return false;
    }
    out.time = out.whole ? c["time"].get<double>() : 0.0;
    if (!c.contains("prefs") || !c["prefs"].is_object()) {
        why = "\"prefs\" must be an object of whole numbers (null: removed)";
        return false;
    }
    out.prefs.clear();
    for (const auto& [key, value] : c["prefs"].items()) {
        if (value.is_null()) {
            out.prefs[key] = std::nullopt;
        } else if (wholeIn(value, std::numeric_limits<std::int32_t>::min(),
                           std::numeric_limits<std::int32_t>::max())) {
            out.prefs[key] = value.get<int>();
        } else {
            why = "\"prefs\": \"" + key + "\" must be a whole number that fits in 32 bits, or null";
            return false;
        }
    }
    return true;
}

// Returns at the first mismatch, so the order of the checks chooses what the player of a replay is
// told when several values differ.
std::string ReplaySaw::differenceFrom(Host& host) const {
    auto differs = [](const char* what, auto recorded, auto got) {
        return std::string(what) + ": recorded " + std::to_string(recorded) + ", got " +
               std::to_string(got);
    };
    // Most telling first: the scene a player sees, then the preferences (coins, level, stars),
    // then what moves first when play goes another way.
    if (host.activeSceneIndex() != scene) {
        return differs("scene", scene, host.activeSceneIndex());
    }
    const std::map<std::string, int>& now = host.prefs().all();
    for (const auto& [key, value] : prefs) {
        auto it = now.find(key);
        // A key the host lacks becomes an empty optional, equal to a recorded removal. If the
        // recording removed a key and the host still holds 7 there, the text says "recorded none,
        // got 7".
        std::optional<int> got = it == now.end() ? std::nullopt : std::optional<int>(it->second);
        if (got != value) {
            return "prefs." + key + ": recorded " + valueText(value) + ", got " + valueText(got);
        }
    }
    // Only a whole line lists every preference, so only there is an extra key in the host a
    // difference. In other lines a key left out is one that had not changed.
    if (whole) {
        for (const auto& [key, value] : now) {
            if (prefs.count(key) == 0) {
                return "prefs." + key + ": recorded none, got " + std::to_string(value);
            }
        }
    }
    if (host.sceneLoads() != sceneLoads) {
        return differs("scene loads", sceneLoads, host.sceneLoads());
    }
    if (host.entitiesMade() != made) {
        return differs("entities made", made, host.entitiesMade());
    }
    if (host.random().draws() != draws) {
        return differs("random draws", draws, host.random().draws());
    }
    // The tolerance is relative for long runs and absolute below one second: at 3600 s the clocks
    // may differ by 3.6e-6 s, at 0.5 s by 1e-9 s.
    if (whole && std::fabs(host.time() - time) > 1e-9 * std::max(1.0, std::fabs(time))) {
        char text[96];
        std::snprintf(text, sizeof text, "level clock: recorded %.9g s, got %.9g s", time,
                      host.time());
        return text;
    }
    return {};
}

}  // namespace gf
