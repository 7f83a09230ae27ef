// Build-phase orders and random placements; see BoardPlans.h.
#include "tools/levels/BoardPlans.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <unordered_set>

namespace gf {

std::string Army::key() const {
    std::string out;
    for (const auto& f : fighters) {
        out += static_cast<char>('A' + f.rung);
        out += static_cast<char>('a' + f.tile);
    }
    return out;
}

bool Army::tileFree(int tile) const {
    return std::none_of(fighters.begin(), fighters.end(),
                        [tile](const LevelDesign::Placed& f) { return f.tile == tile; });
}

int Army::firstFreeTile(int tiles) const {
    for (int t = 0; t < tiles; ++t) {
        if (tileFree(t)) {
            return t;
        }
    }
    return -1;
}

double Army::strength(const std::vector<double>& rungValues) const {
    double sum = 0;
    for (const auto& f : fighters) {
        sum += rungValues.at(static_cast<std::size_t>(f.rung));
    }
    return sum;
}

namespace {

struct Build {
    const LevelDesign& level;
    std::size_t most;
    std::mt19937 random;
    std::unordered_set<std::string> seen;
    std::unordered_set<std::string> ends;
    std::vector<Army> boards;  // a uniform sample of the ends when there are more than `most`
    bool whole = true;         // every order was walked
    // Boards in between that the walk over every order may visit; beyond, orders are sampled.
    static constexpr std::size_t kMostStates = 20000;

    int tiles() const { return static_cast<int>(level.tiles.size()); }
    int top() const { return static_cast<int>(level.ladder.size()) - 1; }

    // The moves from a board: place (the first free tile) or merge a onto b.
    std::vector<Army> moves(const Army& army, int toPlace, std::vector<int>& placed) const {
        std::vector<Army> out;
        placed.clear();
        const int free = army.firstFreeTile(tiles());
        if (toPlace > 0 && free >= 0) {
            Army next = army;
            next.fighters.push_back({level.grantedRung, free});
            out.push_back(next);
            placed.push_back(1);
        }
        const auto& f = army.fighters;
        for (std::size_t a = 0; a < f.size(); ++a) {
            for (std::size_t b = 0; b < f.size(); ++b) {
                if (a != b && f[a].rung == f[b].rung && f[a].rung < top()) {
                    out.push_back(merged(army, a, b));
                    placed.push_back(0);
                }
            }
        }
        return out;
    }

    void end(const Army& army) {
        if (!ends.insert(army.key()).second) {
            return;
        }
        // Reservoir sampling: every end has the same chance to be kept.
        if (boards.size() < most) {
            boards.push_back(army);
        } else if (const std::size_t at = random() % ends.size(); at < most) {
            boards[at] = army;
        }
    }

    // Random walks from the start, each move drawn evenly: the ends of boards too large to walk
    // every order of.
    void sample(const Army& start, int toPlace, std::size_t walks) {
        std::vector<int> placed;
        for (std::size_t w = 0; w < walks; ++w) {
            Army army = start;
            int left = toPlace;
            for (;;) {
                const std::vector<Army> next = moves(army, left, placed);
                if (next.empty()) {
                    end(army);
                    break;
                }
                const std::size_t pick = random() % next.size();
                left -= placed[pick];
                army = next[pick];
            }
        }
    }

    void walk(const Army& army, int toPlace) {
        if (seen.size() >= kMostStates) {
            whole = false;
            return;
        }
        if (!seen.insert(army.key() + '|' + std::to_string(toPlace)).second) {
            return;
        }
        std::vector<int> placed;
        const std::vector<Army> next = moves(army, toPlace, placed);
        for (std::size_t i = 0; i < next.size(); ++i) {
            walk(next[i], toPlace - placed[i]);
        }
        if (next.empty()) {
            end(army);
        }
    }

    // `a` carried onto `b`: one fighter a rung higher on b's tile, made last.
    static Army merged(const Army& army, std::size_t a, std::size_t b) {
        Army next;
        for (std::size_t i = 0; i < army.fighters.size(); ++i) {
            if (i != a && i != b) {
                next.fighters.push_back(army.fighters[i]);
            }
        }
        next.fighters.push_back({army.fighters[b].rung + 1, army.fighters[b].tile});
        return next;
    }
};

Army initial(const LevelDesign& level) {
    Army army;
    army.fighters = level.board;
    return army;
}

// The weakest pair, the one farther back carried onto the one nearer the enemy; false if none.
bool mergeWeakest(const LevelDesign& level, Army& army) {
    const auto& f = army.fighters;
    const int top = static_cast<int>(level.ladder.size()) - 1;
    for (int rung = 0; rung < top; ++rung) {
        std::vector<std::size_t> of;
        for (std::size_t i = 0; i < f.size(); ++i) {
            if (f[i].rung == rung) {
                of.push_back(i);
            }
        }
        if (of.size() < 2) {
            continue;
        }
        // Front first (the larger z is nearer the enemy), a row in the tiles' child order: the
        // board's own walk over its tiles.
        std::sort(of.begin(), of.end(), [&](std::size_t x, std::size_t y) {
            const float zx = level.tiles[f[x].tile].z;
            const float zy = level.tiles[f[y].tile].z;
            return zx != zy ? zx > zy : f[x].tile < f[y].tile;
        });
        army = Build::merged(army, of.back(), of.front());
        return true;
    }
    return false;
}

// The frontmost of the strongest kind carried to the free front-row tile nearest it, when none
// of that kind stands in the front row: what the loss tip teaches, since the strongest then
// meets the enemies first and one at a time. False when nothing moves.
bool strongestToFront(const LevelDesign& level, Army& army) {
    if (army.fighters.empty()) {
        return false;
    }
    float front = -1e9f;
    for (const auto& t : level.tiles) {
        front = std::max(front, t.z);
    }
    const auto tileOf = [&](int tile) { return level.tiles[static_cast<std::size_t>(tile)]; };
    int top = 0;
    for (const auto& f : army.fighters) {
        top = std::max(top, f.rung);
    }
    LevelDesign::Placed* pick = nullptr;
    for (auto& f : army.fighters) {
        if (f.rung != top) {
            continue;
        }
        if (tileOf(f.tile).z >= front) {
            return false;
        }
        if (pick == nullptr || tileOf(f.tile).z > tileOf(pick->tile).z ||
            (tileOf(f.tile).z == tileOf(pick->tile).z && f.tile < pick->tile)) {
            pick = &f;
        }
    }
    int to = -1;
    for (int t = 0; t < static_cast<int>(level.tiles.size()); ++t) {
        if (tileOf(t).z < front || !army.tileFree(t)) {
            continue;
        }
        const float x = tileOf(pick->tile).x;
        if (to < 0 || std::abs(tileOf(t).x - x) < std::abs(tileOf(to).x - x)) {
            to = t;
        }
    }
    if (to < 0) {
        return false;
    }
    pick->tile = to;
    return true;
}

}  // namespace

std::vector<Army> BoardPlans::mergeOrders(const LevelDesign& level, int toPlace, std::size_t most,
                                          bool& complete) {
    Build build{level, most, std::mt19937(static_cast<unsigned>(level.level * 1009 + toPlace)),
                {},    {},   {}};
    build.walk(initial(level), toPlace);
    if (!build.whole) {
        build.sample(initial(level), toPlace, 20 * most);
    }
    complete = build.whole && build.ends.size() <= most;
    return build.boards;
}

Army BoardPlans::sensible(const LevelDesign& level, int toPlace) {
    Army army = initial(level);
    const int tiles = static_cast<int>(level.tiles.size());
    while (toPlace > 0) {
        const int free = army.firstFreeTile(tiles);
        if (free >= 0) {
            army.fighters.push_back({level.grantedRung, free});
            --toPlace;
        } else if (!mergeWeakest(level, army)) {
            break;
        }
    }
    while (mergeWeakest(level, army)) {
    }
    strongestToFront(level, army);
    return army;
}

Army BoardPlans::scattered(const Army& army, int tiles, unsigned seed) {
    std::vector<int> order(static_cast<std::size_t>(tiles));
    for (int t = 0; t < tiles; ++t) {
        order[static_cast<std::size_t>(t)] = t;
    }
    // Fisher-Yates on the standard's own generator: the same seed draws the same tiles everywhere.
    std::mt19937 random(seed);
    for (int i = tiles - 1; i > 0; --i) {
        const int j = static_cast<int>(random() % static_cast<unsigned>(i + 1));
        std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
    }
    Army out;
    out.fighters = army.fighters;
    std::stable_sort(out.fighters.begin(), out.fighters.end(),
                     [](const auto& a, const auto& b) { return a.rung > b.rung; });
    for (std::size_t i = 0; i < out.fighters.size() && i < order.size(); ++i) {
        out.fighters[i].tile = order[i];
    }
    return out;
}

}  // namespace gf
