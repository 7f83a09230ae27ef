// The first line of a recorded game: what the run started from (seed, screen, first scene, ad
// network mode, every preference) and what it ran on (build, platform, assets). The headless
// launcher reads it before the host is made, so that the playback starts where the recording did.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace gf {

struct ReplayHeader {
    static constexpr int kFormat = 1;

    int format = kFormat;
    std::string build;
    std::string platform;
    std::string assets;  // assetsIdentity() of the folder the run read
    std::uint32_t seed = 1;
    int width = 720;
    int height = 1280;
    int scene = 0;
    std::string ads = "fill";
    std::map<std::string, int> prefs;

    // The `replay` line.
    std::string line() const;
    // From a `replay` line; false with the reason when a field is missing or of the wrong kind.
    static bool parse(const nlohmann::json& command, ReplayHeader& out, std::string& why);

    enum class Peek { NotReplay, Replay, Damaged };
    // Reads the first line of a script file that is not blank or a comment: a `replay` line
    // fills `out`; one that is damaged says why.
    static Peek peekFile(const std::string& path, ReplayHeader& out, std::string& why);

    // A short fingerprint of the files under `dir` (names and contents), or "none" when there
    // is nothing to read there.
    static std::string assetsIdentity(const std::string& dir);
};

}  // namespace gf
