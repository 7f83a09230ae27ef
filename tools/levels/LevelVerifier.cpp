// The campaign run: each level from the purse the sensible player reaches it with.
#include "tools/levels/LevelVerifier.h"

#include <cstdio>
#include <filesystem>

#include "ads/AdsTypes.h"
#include "battle/BattleTypes.h"
#include "board/BoardEvents.h"
#include "board/BoardTypes.h"
#include "flow/FlowEvents.h"
#include "flow/FlowTypes.h"
#include "flow/LevelProgress.h"
#include "host/builtins/Builtins.h"
#include "host/core/Host.h"
#include "host/prefs/PreferenceStore.h"
#include "presentation/PresentationEvents.h"
#include "presentation/PresentationTypes.h"
#include "tools/levels/LevelPlayer.h"

namespace gf {

// Plays levels in a real host, a new one for each play, and sets the results out as tables.
// LevelVerifier::play stores purse and level in the preferences, loads the scene and hands
// LevelPlayer the record to fill in. campaign chains these plays by carrying the sensible play's
// purse from level to level, and threeStarPlays works from that list to look for a play with the
// most stars on each level. The tables only format finished lists, so starsTable needs the
// three-star list made from the same campaign.
LevelVerifier::LevelVerifier(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}

const char* LevelVerifier::name(Strategy strategy) {
    switch (strategy) {
        case Strategy::Sensible:
            return "sensible";
        case Strategy::NeverMerge:
            return "never merge";
        case Strategy::MergeEverything:
            return "merge everything";
    }
    // Reached only by a value outside the enumerators above.
    return "?";
}

HostConfig LevelVerifier::config(const std::string& assetsDir) {
    HostConfig config;
    config.assetsDir = assetsDir;
    config.prefsPath = "";  // in memory: a play never touches the player's own file
    config.logToStderr = false;
    return config;
}

// Runs on a new host before its scene is loaded, so the types and event connections are in place
// when the scene comes in.
void LevelVerifier::prepare(Host& host) {
    installBuiltinServices(host);
    registerBoardTypes(host.types());
    registerBattleTypes(host.types());
    registerFlowTypes(host.types());
    registerPresentationTypes(host.types());
    registerAdsTypes(host.types());
    connectBoardEvents(host);
    connectFlowEvents(host);
    connectPresentationEvents(host);
}

LevelPlay LevelVerifier::play(int level, Strategy strategy, int purse) const {
    LevelPlay play;
    play.level = level;
    play.strategy = strategy;
    play.purseBefore = purse;
    // Preset so that a play that returns early hands the campaign its purse unchanged.
    play.purseAfter = purse;

    Host host(config(assetsDir_));
    prepare(host);
    // Set before the scene loads, so that whatever reads them at its start finds this play's purse
    // and level.
    host.prefs().setInt("Coin", purse);
    host.prefs().setInt("level", level);
    host.prefs().setInt("levelnum", level);

    char file[32];
    // Pads to two digits: level 3 loads 03_level.json.
    std::snprintf(file, sizeof file, "%02d_level.json", level);
    const auto path = std::filesystem::path(assetsDir_) / "scenes" / file;
    if (!host.loadSceneFile(path.string(), level)) {
        // The reason travels in the enemies text, so it shows up in that column of the table.
        play.enemies = "scene does not load";
        return play;
    }
    host.step(1.0f / 60.0f);
    host.step(1.0f / 60.0f);
    LevelPlayer player(host, play);
    if (!player.ready()) {
        play.enemies = "scene lacks the level UI, battle manager or board";
        return play;
    }
    player.build();
    player.battle();
    // This host's preferences are new and in memory, so the level's best stars are those of this
    // play. A play that was not won gets 0 without a lookup.
    play.stars = play.won ? LevelProgress::bestStars(host.prefs(), level) : 0;
    return play;
}

std::vector<LevelPlay> LevelVerifier::campaign() const {
    std::vector<LevelPlay> plays;
    int purse = kFirstPurse;
    for (int level = 1; level <= kLevels; ++level) {
        LevelPlay sensible = play(level, Strategy::Sensible, purse);
        plays.push_back(sensible);
        // The other two strategies start from the same purse, so a level's three rows can be
        // compared; what they leave is not carried on.
        plays.push_back(play(level, Strategy::NeverMerge, purse));
        plays.push_back(play(level, Strategy::MergeEverything, purse));
        // The next level starts from what this one left; after a loss (no pay, the coins spent
        // stay spent) a player would retry, but the campaign goes on to show the later levels.
        purse = sensible.purseAfter;
    }
    return plays;
}

std::vector<LevelPlay> LevelVerifier::threeStars(int level, int purse, int mostReplays) const {
    // Replays run outside and strategies inside, so the first hit needs the fewest replays, and at
    // equal replays the sensible strategy comes first. With mostReplays at 2, at most 3 * 3 = 9
    // plays are made.
    for (int replays = 0; replays <= mostReplays; ++replays) {
        for (Strategy s : {Strategy::Sensible, Strategy::MergeEverything, Strategy::NeverMerge}) {
            LevelPlay p = play(level, s, purse + replays * kReplayCoins);
            if (p.stars == LevelProgress::kMostStars) {
                return {p};
            }
        }
    }
    return {};
}

std::vector<LevelPlay> LevelVerifier::threeStarPlays(const std::vector<LevelPlay>& campaign) const {
    std::vector<LevelPlay> found;
    for (const LevelPlay& p : campaign) {
        if (p.strategy != Strategy::Sensible) {
            continue;
        }
        // A sensible play that already has the most stars is its own answer and saves the search.
        if (p.stars == LevelProgress::kMostStars) {
            found.push_back(p);
            continue;
        }
        // threeStars returns one play or none, so a level adds at most one entry.
        for (const LevelPlay& q : threeStars(p.level, p.purseBefore, kMostReplays)) {
            found.push_back(q);
        }
    }
    return found;
}

std::string LevelVerifier::starsTable(const std::vector<LevelPlay>& campaign,
                                      const std::vector<LevelPlay>& threeStarPlays) {
    std::string out =
        "| level | sensible play's stars | three stars by | from a purse of | wins of earlier "
        "levels more |\n|---|---|---|---|---|\n";
    char line[512];
    for (const LevelPlay& p : campaign) {
        if (p.strategy != Strategy::Sensible) {
            continue;
        }
        // Stays null when the level has no entry in the list, which leads to the short row.
        const LevelPlay* three = nullptr;
        for (const LevelPlay& q : threeStarPlays) {
            three = q.level == p.level ? &q : three;
        }
        if (three == nullptr) {
            std::snprintf(line, sizeof line, "| %d | %d | none found | | |\n", p.level, p.stars);
        } else {
            // threeStars raises the purse by whole multiples of kReplayCoins, so the division
            // leaves no remainder; it gives 0 when the campaign's own play earned the stars.
            std::snprintf(line, sizeof line, "| %d | %d | %s (%.0f%% kept) | %d | %d |\n", p.level,
                          p.stars, name(three->strategy), three->valueLeft * 100.0,
                          three->purseBefore, (three->purseBefore - p.purseBefore) / kReplayCoins);
        }
        out += line;
    }
    return out;
}

std::string LevelVerifier::table(const std::vector<LevelPlay>& plays) {
    std::string out =
        "| level | enemies | player (board, granted; price) | strategy | coins | bought | merges "
        "| value (you : enemy) | margin | outcome | survivors | value left | stars | battle s |\n"
        "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    char line[1024];
    for (const LevelPlay& p : plays) {
        // A play that is neither won nor decided prints as undecided, apart from a loss. valueLeft
        // is a fraction, so 0.25 shows as 25%.
        std::snprintf(line, sizeof line,
                      "| %d | %s | %s | %s | %d → %d | %d | %d | %.1f : %.1f | %.2f | %s | %d | "
                      "%.0f%% | %d | %.1f |\n",
                      p.level, p.enemies.c_str(), p.granted.c_str(), name(p.strategy),
                      p.purseBefore, p.purseAfter, p.bought, p.merges, p.playerValue, p.enemyValue,
                      p.margin(), p.won ? "won" : (p.decided ? "lost" : "undecided"), p.survivors,
                      p.valueLeft * 100.0, p.stars, p.battleSeconds);
        out += line;
    }
    return out;
}

}  // namespace gf
