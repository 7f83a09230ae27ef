// verify_levels: plays the fourteen levels headless with three strategies and prints the table
// of docs/LEVELS.md. Usage: verify_levels [ASSETS_DIR] (default: the game's own assets).
#include <cstdio>
#include <string>

#include "tools/levels/LevelVerifier.h"

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: verify_levels [ASSETS_DIR]\n");
        return 2;
    }
    const std::string assets = argc == 2 ? argv[1] : GEARFUSE_ASSETS_DIR;
    const auto plays = gf::LevelVerifier(assets).campaign();
    std::fputs(gf::LevelVerifier::table(plays).c_str(), stdout);
    for (const auto& p : plays) {
        if (p.strategy == gf::Strategy::Sensible && !p.won) {
            return 1;
        }
    }
    return 0;
}
