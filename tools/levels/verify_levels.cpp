// verify_levels: plays the fourteen levels headless with three strategies and prints the table
// of docs/LEVELS.md. Usage: verify_levels [ASSETS_DIR] (default: the game's own assets).
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/levels/LevelVerifier.h"

int main(int argc, char** argv) {
    const std::string arg = argc == 2 ? argv[1] : "";
    if (argc > 2 || (!arg.empty() && arg[0] == '-')) {
        std::fprintf(stderr, "usage: verify_levels [ASSETS_DIR]\n");
        return 2;
    }
    const std::string assets = arg.empty() ? std::string(GEARFUSE_ASSETS_DIR) : arg;
    if (!std::filesystem::is_directory(assets + "/scenes")) {
        std::fprintf(stderr, "verify_levels: %s has no scenes folder; give the game's assets\n",
                     assets.c_str());
        return 2;
    }
    const gf::LevelVerifier verifier(assets);
    const auto plays = verifier.campaign();
    std::fputs(gf::LevelVerifier::table(plays).c_str(), stdout);
    const auto threeStars = verifier.threeStarPlays(plays);
    std::fputs("\n", stdout);
    std::fputs(gf::LevelVerifier::starsTable(plays, threeStars).c_str(), stdout);
    for (const auto& p : plays) {
        if (p.strategy == gf::Strategy::Sensible && !p.won) {
            return 1;
        }
    }
    // Three stars must be within every player's reach, by play and replays alone.
    if (threeStars.size() != static_cast<std::size_t>(gf::LevelVerifier::kLevels)) {
        return 1;
    }
    return 0;
}
