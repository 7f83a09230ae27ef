// Plays the shipped levels headless the way a player would (the add and buy buttons' operations,
// the pointer dragging fighters onto each other, the attack button) and reports each battle.
// Every play runs in a host of its own with the frame time fixed, so the same levels give the
// same table on every machine.
#pragma once

#include <string>
#include <vector>

namespace gf {

class Host;
struct HostConfig;

enum class Strategy {
    Sensible,         // places and buys first, merges when the board is full and at the end,
                      // then puts its strongest in the front row if none of that kind is there
    NeverMerge,       // places and buys while tiles are free, never merges
    MergeEverything,  // places and buys, merges a pair as soon as there is one
};

struct LevelPlay {
    int level = 0;
    Strategy strategy = Strategy::Sensible;
    std::string enemies;  // "4 Scout, 1 Brawler"
    std::string granted;  // fighters on the board, granted and bought
    int purseBefore = 0;  // coins on reaching the level
    int purseAfter = 0;   // coins stored when the level is decided and paid
    int bought = 0;
    int merges = 0;
    double playerValue = 0;  // the armies' values when the attack starts
    double enemyValue = 0;
    bool decided = false;  // the outcome came before the time limit
    bool won = false;
    int survivors = 0;         // player fighters left at the outcome
    double valueLeft = 0;      // their share of the player's value at the attack, 0..1
    double battleSeconds = 0;  // from the attack to the outcome
    int stars = 0;             // what the game stored for the win (0 for a loss)

    // Player value over enemy value at the attack.
    double margin() const { return enemyValue > 0 ? playerValue / enemyValue : 0; }
};

class LevelVerifier {
  public:
    static constexpr int kLevels = 14;
    static constexpr int kFirstPurse = 10;  // a new player's purse

    // `assetsDir` holds scenes/ and templates/.
    explicit LevelVerifier(std::string assetsDir);

    // A headless host's settings for `assetsDir`, its preferences in memory only.
    static HostConfig config(const std::string& assetsDir);
    // Services, the game's types and its events, as the game's own start-up installs them.
    static void prepare(Host& host);

    LevelPlay play(int level, Strategy strategy, int purse) const;
    // Levels 1 to 14 in order from a first run's purse. Each level is played with all three
    // strategies from the purse that the sensible player has on reaching it.
    std::vector<LevelPlay> campaign() const;

    // The first play with three stars: each strategy from `purse`, then from 50 coins more (one
    // more win of an earlier level, no ad needed) at a time, up to `mostReplays` wins more.
    // Its `purseBefore` tells how many coins it took; no play at all when none was found.
    std::vector<LevelPlay> threeStars(int level, int purse, int mostReplays) const;
    // For each level the sensible play of the campaign earns fewer than three stars on: the
    // three-star play that threeStars finds.
    std::vector<LevelPlay> threeStarPlays(const std::vector<LevelPlay>& campaign) const;

    static const char* name(Strategy strategy);
    // The plays as a Markdown table.
    static std::string table(const std::vector<LevelPlay>& plays);
    // Per level: the sensible player's stars, and the purse a three-star play needs.
    static std::string starsTable(const std::vector<LevelPlay>& campaign,
                                  const std::vector<LevelPlay>& threeStarPlays);
    static constexpr int kReplayCoins = 50;
    static constexpr int kMostReplays = 40;

  private:
    std::string assetsDir_;
};

}  // namespace gf
