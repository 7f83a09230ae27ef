// The search over a level's choices and its faults; see LevelSearch.h.
#include "tools/levels/LevelSearch.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <type_traits>
#include <unordered_map>

#include "battle/StarRule.h"

namespace gf {

namespace {

// Plays out a level's choices as plain boards and reports where a stronger board does worse.
// LevelSearch::run loads the designs, derives the campaign's purses, groups the purse, free and
// held-back choices into plans by how many fighters they place, and turns each plan into board
// indices. Two rounds of fightAll follow: first the plans' boards, then the neighbours of the
// winners, which can be listed only once the first outcomes are known. Boards and outcomes share
// one index per level, so an index kept in a plan or a pair reads both. The reports are filled
// from those indices, and table and faults turn them into text.
constexpr int kWinReward = 50;
constexpr int kFirstPurse = 10;
// Each purchase raises the next price by this much: from a price of 100, fighters cost 100, 200,
// 300.
constexpr int kPriceStep = 100;
// One cap for both kinds of spelled-out fault in a level's report; the counters go on past it.
constexpr std::size_t kFaultsShown = 6;
// Includes the buttons' own board, so a sample keeps at most one other merge order.
constexpr std::size_t kSampleOrders = 2;
constexpr int kSamplePlacements = 0;

// The boards of one plan, as indices into the level's distinct boards.
struct PlanBoards {
    SearchPlan plan;
    std::size_t sensible = 0;
    std::vector<std::size_t> orders;  // includes the sensible one
    // One entry per seed with repeats kept, so two seeds that land on the same board count twice
    // in the plan's shares.
    std::vector<std::size_t> placements;
    bool complete = true;  // every order's board was seen
};

// Sorts a copy, highest rung first and then by tile, so the text does not depend on the order the
// fighters were placed in and the army keeps its own order.
std::string describe(const LevelDesign& level, const Army& army) {
    std::vector<LevelDesign::Placed> f = army.fighters;
    std::stable_sort(f.begin(), f.end(), [](const auto& a, const auto& b) {
        return a.rung != b.rung ? a.rung > b.rung : a.tile < b.tile;
    });
    std::string out;
    for (const auto& p : f) {
        out += (out.empty() ? "" : ", ") + level.kindNames[static_cast<std::size_t>(p.rung)] + " " +
               level.tileName(p.tile);
    }
    return out.empty() ? "no fighter" : out;
}

// Gives boards with equal keys one index. Indices are handed out in order and nothing is removed,
// so they stay valid while boards are added; references into armies do not, as push_back may move
// the elements.
struct Index {
    std::vector<Army> armies;
    std::unordered_map<std::string, std::size_t> byKey;
    std::size_t add(const Army& army) {
        // emplace offers the next free index but leaves an existing entry alone, so a repeated key
        // returns the index of the first such board.
        const auto [it, fresh] = byKey.emplace(army.key(), armies.size());
        if (fresh) {
            armies.push_back(army);
        }
        return it->second;
    }
};

// The front row: the tiles nearest the enemy (the largest z).
bool inFrontRow(const LevelDesign& level, int tile) {
    float front = -1e9f;
    for (const auto& t : level.tiles) {
        front = std::max(front, t.z);
    }
    // front is one of these same z values, so the test holds only for tiles exactly at the
    // maximum: the tiles of a row must share one z. at() throws for a tile outside the level.
    return level.tiles.at(static_cast<std::size_t>(tile)).z >= front;
}

// What the plan's wins have in common that its losses lack, as far as the search tells: the
// strongest fighter in the front row or behind it. Empty when every board wins or every one loses.
std::string deciding(const LevelDesign& level, const std::vector<Army>& armies,
                     const std::vector<BattleOutcome>& outcome, const PlanBoards& pb) {
    // Slot 1 is for boards with a top fighter in the front row, slot 0 for the rest.
    int wins[2] = {0, 0};
    int boards[2] = {0, 0};
    int strongest = 0;
    auto count = [&](std::size_t i) {
        const Army& a = armies[i];
        int top = 0;
        bool front = false;
        for (const auto& f : a.fighters) {
            top = std::max(top, f.rung);
        }
        // A second pass, because the board's top rung is known only after the first. When several
        // fighters share that rung, one of them in front is enough; a board without fighters
        // counts as behind.
        for (const auto& f : a.fighters) {
            front = front || (f.rung == top && inFrontRow(level, f.tile));
        }
        // Only names the fighter in the text. Each board is judged by its own top rung, which can
        // be lower than this one.
        strongest = std::max(strongest, top);
        ++boards[front ? 1 : 0];
        wins[front ? 1 : 0] += outcome[i].won ? 1 : 0;
    };
    for (std::size_t i : pb.orders) {
        count(i);
    }
    for (std::size_t i : pb.placements) {
        count(i);
    }
    if (wins[0] + wins[1] == 0 || wins[0] + wins[1] == boards[0] + boards[1]) {
        return "";
    }
    char line[200];
    std::snprintf(line, sizeof line, "the %s in the front row: %d of %d win; behind it: %d of %d",
                  level.kindNames[static_cast<std::size_t>(strongest)].c_str(), wins[1], boards[1],
                  wins[0], boards[0]);
    return line;
}

}  // namespace

// A held-back plan spends nothing, so its text ends early. Otherwise purse and free fighters are
// joined, as in "100 coins, 2 free".
std::string SearchPlan::how() const {
    std::string out;
    if (held > 0) {
        return "holding back " + std::to_string(held) + " granted";
    }
    out = purse == 0 ? "no coins" : std::to_string(purse) + " coins";
    if (free > 0) {
        out += ", " + std::to_string(free) + " free";
    }
    return out;
}

LevelSearch::LevelSearch(std::string assetsDir, SearchOptions options)
    : assetsDir_(std::move(assetsDir)), options_(options) {}

// At a price of 100, three fighters cost 100 + 200 + 300 = 600. A count of zero costs nothing.
int LevelSearch::spent(int count, int price) {
    int total = 0;
    for (int i = 0; i < count; ++i) {
        total += price + kPriceStep * i;
    }
    return total;
}

// Prices one fighter more until the purse falls short. At a price of 100, a purse of 600 buys 3,
// while 599 buys 2, since two cost 300 and three cost 600. A price of zero or below buys none.
int LevelSearch::bought(int purse, int price) {
    int count = 0;
    while (price > 0 && spent(count + 1, price) <= purse) {
        ++count;
    }
    return count;
}

int LevelSearch::stars(const LevelDesign& level, const BattleOutcome& outcome) {
    return StarRule::stars(outcome.won, outcome.player, outcome.enemy, level.twoStarMargin,
                           level.threeStarMargin);
}

// Each worker process fights every n-th board and writes its outcomes to a file of its own;
// BattleOutcome is plain data, written as it lies in memory and read back by the same program.
std::vector<BattleOutcome> LevelSearch::fightAll(const std::vector<const LevelDesign*>& levels,
                                                 const std::vector<Army>& armies) const {
    // Outcomes cross between processes as raw bytes, so BattleOutcome must not gain a member that
    // owns memory, such as a string.
    static_assert(std::is_trivially_copyable_v<BattleOutcome>);
    const ArmyBattle battle(assetsDir_);
    // Starts with default outcomes; a battle whose result cannot be read back keeps its default.
    std::vector<BattleOutcome> out(armies.size());
    // Names made before any fork: a worker's own process id is not the one the parent reads.
    const std::string stem = (std::filesystem::temp_directory_path() /
                              ("gearfuse_search_" + std::to_string(::getpid()) + "_"))
                                 .string();
    const auto scratch = [&stem](int worker, const char* what) {
        return stem + std::to_string(worker) + what;
    };
    // No more workers than boards, but at least one, so an empty list takes the branch below and
    // returns without a fork.
    const int workers =
        std::max(1, std::min<int>(options_.workers, static_cast<int>(armies.size())));
    if (workers == 1) {
        for (std::size_t i = 0; i < armies.size(); ++i) {
            out[i] = battle.fight(*levels[i], armies[i], scratch(0, ".json"));
        }
        return out;
    }
    std::vector<pid_t> children;
    for (int w = 0; w < workers; ++w) {
        const pid_t child = ::fork();
        if (child == 0) {
            std::ofstream results(scratch(w, ".out"), std::ios::binary);
            // With 3 workers and 8 boards, worker 1 fights boards 1, 4 and 7. The file holds no
            // indices, so the reading loop further down must walk the same stride.
            for (std::size_t i = static_cast<std::size_t>(w); i < armies.size();
                 i += static_cast<std::size_t>(workers)) {
                const BattleOutcome o = battle.fight(*levels[i], armies[i], scratch(w, ".json"));
                results.write(reinterpret_cast<const char*>(&o), sizeof o);
            }
            // Closed by hand because _exit runs no destructors, and the stream's state afterwards
            // decides the exit code. _exit also keeps the child from flushing stdio buffers it
            // inherited from the parent.
            results.close();
            ::_exit(results ? 0 : 1);
        }
        children.push_back(child);
    }
    bool ok = true;
    for (const pid_t child : children) {
        int status = 0;
        // waitpid stands first and ok last, so each child is still waited for after an earlier one
        // has failed.
        ok = ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
             WEXITSTATUS(status) == 0 && ok;
    }
    for (int w = 0; w < workers; ++w) {
        std::ifstream results(scratch(w, ".out"), std::ios::binary);
        for (std::size_t i = static_cast<std::size_t>(w); i < armies.size();
             i += static_cast<std::size_t>(workers)) {
            BattleOutcome o;
            // A worker that stopped early leaves a short file; reads past its end fail and those
            // boards stay at the default.
            if (results.read(reinterpret_cast<char*>(&o), sizeof o)) {
                out[i] = o;
            }
        }
        std::filesystem::remove(scratch(w, ".out"));
    }
    if (!ok) {
        std::fprintf(stderr, "level search: a worker failed; its battles count as undecided\n");
    }
    return out;
}

bool LevelSearch::run(std::vector<LevelReport>& reports, std::string& error) const {
    std::vector<LevelDesign> designs;
    // Starts at level 1 even when firstLevel is higher, because a level's purse depends on the
    // levels before it. All loading comes before the first battle, so a failure leaves reports as
    // they were.
    for (int level = 1; level <= options_.lastLevel; ++level) {
        auto d = LevelDesign::load(assetsDir_, level, error);
        if (!d) {
            return false;
        }
        designs.push_back(std::move(*d));
    }
    // The campaign's purse: a new player's, then what each sensible win leaves.
    std::vector<int> campaignPurse;
    int purse = kFirstPurse;
    for (const LevelDesign& d : designs) {
        campaignPurse.push_back(purse);
        // Each level is taken as won, whatever its battles say later. With a price of 10, a purse
        // of 10 buys one fighter and becomes 0 + 50 = 50; that again buys one and becomes 40 + 50
        // = 90.
        purse += kWinReward - spent(bought(purse, d.price), d.price);
    }

    std::vector<Index> boards(designs.size());
    std::vector<std::vector<PlanBoards>> plans(designs.size());
    for (int level = options_.firstLevel; level <= options_.lastLevel; ++level) {
        // Levels count from 1 and the vectors from 0, so firstLevel must be at least 1.
        const auto li = static_cast<std::size_t>(level - 1);
        const LevelDesign& d = designs[li];
        // Keyed by the number of fighters placed, because within a level a plan's boards depend on
        // that count alone.
        std::map<int, SearchPlan> byCount;
        auto consider = [&](SearchPlan p) {
            auto [it, fresh] = byCount.emplace(p.toPlace, p);
            if (!fresh) {
                SearchPlan& known = it->second;
                // Compared from left to right: fewest held back, then fewest free fighters, then
                // the smallest purse. A plan paid with coins thus beats one that needs a free
                // fighter.
                const auto cost = [](const SearchPlan& q) {
                    return std::tuple(q.held, q.free, q.purse);
                };
                const int purses = known.purses + p.purses;
                if (cost(p) < cost(known)) {
                    known = p;
                }
                // The assignment above also replaces purses, so the sum taken before it is put
                // back here.
                known.purses = purses;
            }
        };
        // The number of purses on the grid, 1000 / 50 + 1 = 21 with the defaults. purseStep must
        // be above zero, as it is the divisor here and the step of the purse loop below.
        const int purses = options_.mostPurse / options_.purseStep + 1;
        // Held-back plans place fewer fighters than were granted and the others at least that
        // many, so the two never share a key. Each one stands for the whole grid of purses, since
        // its coins stay unspent.
        for (int held = 1; held <= d.granted; ++held) {
            consider({d.granted - held, 0, 0, held, purses});
        }
        for (int p = 0; p <= options_.mostPurse; p += options_.purseStep) {
            for (int free = 0; free <= options_.mostFree; ++free) {
                consider({d.granted + bought(p, d.price) + free, p, free, 0, 1});
            }
        }
        const int campaignCount = d.granted + bought(campaignPurse[li], d.price);
        // The campaign's purse need not lie on the grid, so its plan is added separately. Its zero
        // purses make sure the boards are fought without adding weight to the shares.
        consider({campaignCount, campaignPurse[li], 0, 0, 0});
        for (const auto& [count, plan] : byCount) {
            if (options_.sample && count != campaignCount && count != d.granted &&
                count != d.granted - 1) {
                continue;
            }
            PlanBoards pb;
            pb.plan = plan;
            const Army sensible = BoardPlans::sensible(d, count);
            pb.sensible = boards[li].add(sensible);
            pb.orders.push_back(pb.sensible);
            bool complete = true;
            std::vector<Army> orders = BoardPlans::mergeOrders(
                d, count, static_cast<std::size_t>(options_.mostOrders), complete);
            if (options_.sample && orders.size() > kSampleOrders - 1) {
                orders.resize(kSampleOrders - 1);
            }
            for (const Army& a : orders) {
                const std::size_t at = boards[li].add(a);
                // A merge order can end in the sensible board or in one already listed. Listing a
                // board once keeps it from weighing more in the shares for being reached in
                // several ways.
                if (std::find(pb.orders.begin(), pb.orders.end(), at) == pb.orders.end()) {
                    pb.orders.push_back(at);
                }
            }
            const int placements = options_.sample ? kSamplePlacements : options_.placements;
            for (int s = 0; s < placements; ++s) {
                // Depends only on level, count and number, so a run repeats the same boards: level
                // 1, count 4, s 5 gives 7919 + 524 + 5 = 8448. With up to 131 placements,
                // neighbouring counts of a level share no seed.
                const unsigned seed = static_cast<unsigned>(level * 7919 + count * 131 + s);
                pb.placements.push_back(boards[li].add(
                    BoardPlans::scattered(sensible, static_cast<int>(d.tiles.size()), seed)));
            }
            pb.complete = complete;
            plans[li].push_back(std::move(pb));
        }
    }

    // The boards, then every winner's neighbours.
    std::vector<std::vector<BattleOutcome>> outcome(designs.size());
    auto fightNew = [&]() {
        std::vector<const LevelDesign*> who;
        std::vector<Army> armies;
        std::vector<std::pair<std::size_t, std::size_t>> where;
        for (std::size_t li = 0; li < designs.size(); ++li) {
            // outcome reaches as far as the boards already fought, so its size marks where the new
            // ones begin. The second call therefore fights only what the neighbours added.
            for (std::size_t i = outcome[li].size(); i < boards[li].armies.size(); ++i) {
                who.push_back(&designs[li]);
                armies.push_back(boards[li].armies[i]);
                where.emplace_back(li, i);
            }
        }
        // The boards of all levels go out as one batch for the workers to share, and where leads
        // each result back to its level and index.
        const auto results = fightAll(who, armies);
        for (std::size_t k = 0; k < results.size(); ++k) {
            auto& o = outcome[where[k].first];
            o.resize(std::max(o.size(), where[k].second + 1));
            o[where[k].second] = results[k];
        }
    };
    fightNew();
    // Neighbours of every winner: (winner, bigger) pairs.
    std::vector<std::vector<std::pair<std::size_t, std::size_t>>> pairs(designs.size());
    for (std::size_t li = 0; li < designs.size(); ++li) {
        const LevelDesign& d = designs[li];
        // Taken before the loop adds boards: only these have outcomes so far, and a neighbour is
        // not extended in its turn.
        const std::size_t known = boards[li].armies.size();
        for (std::size_t i = 0; i < known; ++i) {
            if (!outcome[li][i].won) {
                continue;
            }
            // A copy, because add below may move the armies that a reference would point into.
            const Army a = boards[li].armies[i];
            const int free = a.firstFreeTile(static_cast<int>(d.tiles.size()));
            // Negative when no tile is left, so a full board gets only the neighbours with a
            // higher rung.
            if (free >= 0) {
                Army more = a;
                more.fighters.push_back({d.grantedRung, free});
                // add returns the old index when the board is already known; the pair is still
                // recorded, but the board is not fought again.
                pairs[li].emplace_back(i, boards[li].add(more));
            }
            for (std::size_t f = 0; f < a.fighters.size(); ++f) {
                // A fighter on the ladder's last rung cannot rise and gives no pair.
                if (a.fighters[f].rung + 1 < static_cast<int>(d.ladder.size())) {
                    Army higher = a;
                    ++higher.fighters[f].rung;
                    pairs[li].emplace_back(i, boards[li].add(higher));
                }
            }
        }
    }
    fightNew();

    for (int level = options_.firstLevel; level <= options_.lastLevel; ++level) {
        const auto li = static_cast<std::size_t>(level - 1);
        const LevelDesign& d = designs[li];
        const auto& o = outcome[li];
        LevelReport r;
        r.level = level;
        r.campaignPurse = campaignPurse[li];
        r.battles = static_cast<int>(boards[li].armies.size());
        for (const auto& [a, b] : pairs[li]) {
            // Counted apart, so one pair can raise both counters; the text names the loss first.
            const bool lost = !o[b].won;
            const bool fewer = stars(d, o[b]) < stars(d, o[a]);
            r.monotonicityFaults += lost ? 1 : 0;
            r.starFaults += fewer ? 1 : 0;
            if ((lost || fewer) && r.faults.size() < kFaultsShown) {
                r.faults.push_back("level " + std::to_string(level) + ": " +
                                   describe(d, boards[li].armies[a]) + " wins (" +
                                   std::to_string(stars(d, o[a])) + " stars), " +
                                   describe(d, boards[li].armies[b]) + " " +
                                   (lost ? "loses" : "earns fewer stars"));
            }
        }
        const int campaignCount = d.granted + bought(campaignPurse[li], d.price);
        for (const PlanBoards& pb : plans[li]) {
            if (options_.list) {
                for (std::size_t i : pb.orders) {
                    std::fprintf(stderr, "level %d, %s, order: %s %s\n", level,
                                 pb.plan.how().c_str(), describe(d, boards[li].armies[i]).c_str(),
                                 o[i].won ? "wins" : "loses");
                }
                for (std::size_t i : pb.placements) {
                    std::fprintf(stderr, "level %d, %s, placed: %s %s\n", level,
                                 pb.plan.how().c_str(), describe(d, boards[li].armies[i]).c_str(),
                                 o[i].won ? "wins" : "loses");
                }
            }
            int orderWins = 0;
            for (std::size_t i : pb.orders) {
                orderWins += o[i].won ? 1 : 0;
            }
            int placedWins = 0;
            for (std::size_t i : pb.placements) {
                placedWins += o[i].won ? 1 : 0;
            }
            if (orderWins > 0 && orderWins < static_cast<int>(pb.orders.size())) {
                ++r.orderFaults;
                if (r.faults.size() < kFaultsShown) {
                    // Winners and losers are both present here, so the loop replaces both start
                    // values and ends on the last board of each kind.
                    std::size_t lose = pb.orders[0];
                    std::size_t win = pb.orders[0];
                    for (std::size_t i : pb.orders) {
                        (o[i].won ? win : lose) = i;
                    }
                    r.faults.push_back("level " + std::to_string(level) + ", " + pb.plan.how() +
                                       ": " + describe(d, boards[li].armies[win]) + " wins, " +
                                       describe(d, boards[li].armies[lose]) + " loses");
                }
            }
            // Never zero, as orders holds at least the sensible board.
            const double boardsOfPlan =
                static_cast<double>(pb.orders.size() + pb.placements.size());
            const double w = pb.plan.purses;
            r.plays += w;
            // The plan's share of wins, weighted by the choices that lead to it: with 4 choices
            // and 26 wins on 52 boards, plays grows by 4 and won by 4 * 26 / 52 = 2.
            r.won += w * (orderWins + placedWins) / boardsOfPlan;
            r.ordersComplete = r.ordersComplete && pb.complete;
            int three = 0;
            // count is false for the sensible board's own look, because that board is also in
            // orders and would otherwise be counted twice in three.
            auto look = [&](std::size_t i, const char* kind, bool count) {
                const int s = stars(d, o[i]);
                r.bestStars = std::max(r.bestStars, s);
                three += count && s == StarRule::kMostStars ? 1 : 0;
                // bestStars takes in any plan, but the cheapest way to three stars must use no
                // free fighter and hold nothing back.
                if (s != StarRule::kMostStars || pb.plan.free > 0 || pb.plan.held > 0) {
                    return;
                }
                // Strictly cheaper, so within a plan the first board found stays; looking at the
                // sensible board first gives it preference.
                if (r.threeStarPurse < 0 || pb.plan.purse < r.threeStarPurse) {
                    r.threeStarPurse = pb.plan.purse;
                    r.threeStarPlan = pb.plan.how() + ", " + kind +
                                      (i == pb.sensible ? std::string()
                                                        : ": " + describe(d, boards[li].armies[i]));
                }
            };
            look(pb.sensible, "the buttons' order", false);
            for (std::size_t i : pb.orders) {
                look(i, "an order of merges", true);
            }
            for (std::size_t i : pb.placements) {
                look(i, "placed", true);
            }
            r.threeStars += w * three / boardsOfPlan;
            if (pb.plan.toPlace == d.granted && pb.plan.held == 0) {
                r.noCoinsWon = o[pb.sensible].won;
                r.noCoinsStars = stars(d, o[pb.sensible]);
            }
            // Matched by count and not by purse: the plan may carry a smaller purse that buys as
            // many fighters, and its sensible board is the same.
            if (pb.plan.toPlace == campaignCount && pb.plan.held == 0) {
                const BattleOutcome& s = o[pb.sensible];
                r.sensibleWon = s.won;
                r.sensibleSeconds = s.seconds;
                r.sensibleStars = stars(d, s);
                char line[160];
                // An enemy value of zero prints a ratio of 0.00 instead of dividing by it.
                std::snprintf(line, sizeof line, "%s, %d stars, %.1f s (%.2f : 1)",
                              s.won ? "won" : "lost", r.sensibleStars, s.seconds,
                              s.enemy > 0 ? s.player / s.enemy : 0.0);
                r.sensible = line;
                r.deciding = deciding(d, boards[li].armies, o, pb);
            }
        }
        reports.push_back(r);
    }
    return true;
}

std::string LevelSearch::table(const std::vector<LevelReport>& reports) {
    std::string out =
        "| level | campaign purse | boards fought | plays won | three stars | best | three stars "
        "by (cheapest, no ad) | buttons' order with no coins | buttons' order at the campaign "
        "purse "
        "| what decides it | monotonicity faults | order faults | star faults |\n"
        "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    char line[2048];
    for (const LevelReport& r : reports) {
        // Rounds up to whole wins: from a campaign purse of 90 to a needed 150 the gap is 60, and
        // (60 + 49) / 50 gives 2. The -1 of a level without a three-star plan gives 0.
        const int replays = r.threeStarPurse > r.campaignPurse
                                ? (r.threeStarPurse - r.campaignPurse + kWinReward - 1) / kWinReward
                                : 0;
        const std::string three = r.threeStarPlan.empty()
                                      ? std::string("none")
                                      : r.threeStarPlan + " (" + std::to_string(replays) +
                                            (replays == 1 ? " win" : " wins") + " replayed)";
        std::snprintf(line, sizeof line,
                      "| %d | %d | %d | %.0f%% | %.0f%% | %d | %s | %s, %d stars | %s | %s | %d | "
                      "%d | %d |\n",
                      r.level, r.campaignPurse, r.battles,
                      r.plays > 0 ? 100.0 * r.won / r.plays : 0.0,
                      r.plays > 0 ? 100.0 * r.threeStars / r.plays : 0.0, r.bestStars,
                      three.c_str(), r.noCoinsWon ? "won" : "lost", r.noCoinsStars,
                      r.sensible.c_str(), r.deciding.empty() ? "nothing" : r.deciding.c_str(),
                      r.monotonicityFaults, r.orderFaults, r.starFaults);
        out += line;
    }
    return out;
}

std::string LevelSearch::faults(const std::vector<LevelReport>& reports) {
    std::string out;
    for (const LevelReport& r : reports) {
        for (const std::string& f : r.faults) {
            out += "- " + f + "\n";
        }
    }
    return out;
}

}  // namespace gf
