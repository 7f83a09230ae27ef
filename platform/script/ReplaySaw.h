// A `saw` line of a recorded game: after frame `frame`, the game stood so (its scene, how many
// scenes and entities it had made, how many random words it had drawn, the preferences that had
// changed). A playback compares each with its own state there; the last line of a recording is
// a whole one: every preference and the level clock too.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace gf {

class Host;

struct ReplaySaw {
    std::uint64_t frame = 0;
    int scene = -1;
    int sceneLoads = 0;
    std::uint64_t made = 0;
    std::uint64_t draws = 0;
    bool whole = false;  // the state at the end: every preference, and the clock
    double time = 0.0;   // the level clock (whole lines only)
    // Changed keys (a removed key has no value); in a whole line, every key.
    std::map<std::string, std::optional<int>> prefs;

    std::string line() const;
    static bool parse(const nlohmann::json& command, ReplaySaw& out, std::string& why);
    // The first value that the host holds otherwise ("prefs.Coin: recorded 40, got 100"), or
    // empty when it holds them all.
    std::string differenceFrom(Host& host) const;
};

}  // namespace gf
