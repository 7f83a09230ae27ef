// search_levels: every choice a player has on each level, fought out, and the faults found (the
// table of docs/LEVELS.md). Usage:
//   search_levels [--jobs N] [--sample] [--levels A-B] [--placements N] [--orders N] [ASSETS_DIR]
// Exit status 1 when a monotonicity or star fault is found, 2 on bad arguments or assets.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "tools/levels/LevelSearch.h"

namespace {

// Returns the bad-arguments status itself, so a caller can print the help and leave with a single
// return statement.
int usage() {
    std::fprintf(stderr,
                 "usage: search_levels [--jobs N] [--sample] [--levels A-B] [--placements N] "
                 "[--orders N] [--list] [ASSETS_DIR]\n"
                 "       search_levels --board LEVEL KEY [ASSETS_DIR]\n");
    return 2;
}

// A whole number in [low, high], or nothing.
bool number(const std::string& text, int low, int high, int& out) {
    // strtol stops at the first character it can't use, so "12x" leaves end on the x and is
    // refused. A value too big for long comes back clamped to the limit of long, which the range
    // test then rejects. On failure out keeps its old value, so a refused argument never changes
    // an option.
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || end == nullptr || *end != '\0' || v < low || v > high) {
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    gf::SearchOptions options;
    std::string assets = GEARFUSE_ASSETS_DIR;
    // Stays 0 unless --board is accepted, since number lets only 1 to 14 through; above 0 it
    // selects the single-board mode further down.
    int boardLevel = 0;  // --board: one board alone
    std::string boardKey;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Empty when arg is the last one. number refuses empty text, so a trailing --jobs ends in
        // the usage message without reading past argv.
        const std::string next = i + 1 < argc ? argv[i + 1] : "";
        // A --board with too few arguments or a level outside 1 to 14 matches no later branch
        // either, as it starts with a dash, and so ends in usage.
        if (arg == "--board" && i + 2 < argc && number(argv[i + 1], 1, 14, boardLevel)) {
            boardKey = argv[i + 2];
            i += 2;
            continue;
        }
        if (arg == "--list") {
            options.list = true;
        } else if (arg == "--sample") {
            options.sample = true;
        } else if (arg == "--jobs" && number(next, 1, 64, options.workers)) {
            ++i;
        } else if (arg == "--orders" && number(next, 1, 100000, options.mostOrders)) {
            ++i;
        } else if (arg == "--placements" && number(next, 0, 10000, options.placements)) {
            ++i;
        } else if (arg == "--levels") {
            // "3-7" splits into 3 and 7. With no dash, substr takes the whole text and b copies a,
            // so "5" means level 5 alone.
            const auto dash = next.find('-');
            const std::string a = next.substr(0, dash);
            const std::string b = dash == std::string::npos ? a : next.substr(dash + 1);
            if (!number(a, 1, 14, options.firstLevel) || !number(b, 1, 14, options.lastLevel) ||
                options.firstLevel > options.lastLevel) {
                return usage();
            }
            // A path is accepted only as the very last argument.
            ++i;
        } else if (!arg.empty() && arg[0] != '-' && i == argc - 1) {
            assets = arg;
        } else {
            return usage();
        }
    }
    if (!std::filesystem::is_directory(assets + "/scenes")) {
        std::fprintf(stderr, "search_levels: %s has no scenes folder; give the game's assets\n",
                     assets.c_str());
        return 2;
    }
    // This mode returns before the search starts, and the search options have no effect on it.
    if (boardLevel > 0) {
        // One board fought alone, for a look at it: --board LEVEL KEY (Army::key's letters).
        std::string error;
        auto d = gf::LevelDesign::load(assets, boardLevel, error);
        if (!d) {
            std::fprintf(stderr, "search_levels: %s\n", error.c_str());
            return 2;
        }
        const std::string& key = boardKey;
        gf::Army army;
        const int rungs = static_cast<int>(d->ladder.size());
        const int tiles = static_cast<int>(d->tiles.size());
        // Each fighter is two letters, an upper-case rung and then a lower-case tile: "AaBc" puts
        // rung 0 on tile 0 and rung 1 on tile 2. The k + 1 bound keeps an odd last letter from
        // being read as half a pair; the length test after the loop reports it.
        for (std::size_t k = 0; k + 1 < key.size(); k += 2) {
            const int rung = key[k] - 'A';
            const int tile = key[k + 1] - 'a';
            // The ranges are tested before tileFree is asked about the tile. Fighters are added as
            // the key is read, so a second one on the same tile, as in "AaBa", is refused.
            if (rung < 0 || rung >= rungs || tile < 0 || tile >= tiles || !army.tileFree(tile)) {
                std::fprintf(stderr,
                             "search_levels: %s is no board: a rung A to %c and a free tile "
                             "a to %c per fighter\n",
                             key.c_str(), 'A' + rungs - 1, 'a' + tiles - 1);
                return 2;
            }
            army.fighters.push_back({rung, tile});
        }
        if (key.size() % 2 != 0) {
            std::fprintf(stderr, "search_levels: %s is no board: two letters per fighter\n",
                         key.c_str());
            return 2;
        }
        // The process id in the file name keeps boards fought at the same time by separate runs on
        // separate paths.
        const auto o = gf::ArmyBattle(assets).fight(
            *d, army,
            (std::filesystem::temp_directory_path() /
             ("gearfuse_board_" + std::to_string(::getpid()) + ".json"))
                .string());
        std::printf("%s after %.2f s, %d left, value %.1f : %.1f, left %.1f\n",
                    o.won ? "won" : "lost", o.seconds, o.survivors, o.player, o.enemy,
                    o.playerLeft);
        // A lost battle also exits with 0; the result is only in the printed line.
        return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<gf::LevelReport> reports;
    std::string error;
    if (!gf::LevelSearch(assets, options).run(reports, error)) {
        std::fprintf(stderr, "search_levels: %s\n", error.c_str());
        return 2;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Tables go to stdout and the timing line to stderr, so redirected output holds nothing that
    // varies with the machine's speed.
    std::fputs(gf::LevelSearch::table(reports).c_str(), stdout);
    std::fputs(gf::LevelSearch::faults(reports).c_str(), stdout);
    int battles = 0;
    bool fault = false;
    for (const auto& r : reports) {
        battles += r.battles;
        // One faulty level is enough to make the exit status 1, and later levels without faults
        // can't reset it.
        fault = fault || r.monotonicityFaults > 0 || r.starFaults > 0;
    }
    std::fprintf(stderr, "search_levels: %d battles in %.0f s with %d processes\n", battles,
                 seconds, options.workers);
    return fault ? 1 : 0;
}
