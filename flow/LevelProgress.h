// What the player has achieved, as the preference store keeps it: the stars won per level, the
// strongest kind fielded, the level being replayed from the map. Every read is forgiving: a
// missing or damaged entry reads as nothing achieved and never touches another key.
#pragma once

#include <string>

namespace gf {

class PreferenceStore;

class LevelProgress {
  public:
    static constexpr int kLevels = 14;
    // The levels' scenes: kFirstLevel up to, not including, kLevelsEnd.
    static constexpr int kFirstLevel = 1;
    static constexpr int kLevelsEnd = kFirstLevel + kLevels;
    static constexpr int kMostStars = 3;
    // The ladder index + 1 of the strongest kind on the board at any attack (1 = the weakest).
    static constexpr const char* kBestKindKey = "bestkind";
    // Set by the map for a replay of a won level; the menu opens on the map while it is there.
    static constexpr const char* kReplayKey = "replay";

    // Stars for a won battle by the share of the army's value that survived it, 0..1: one for
    // any win, two from a quarter kept, three from a half kept. A share that is not a number
    // counts as nothing kept.
    static int starsForShare(double share);
    // "stars1" .. "stars14"; empty outside 1..14.
    static std::string starsKey(int level);
    // The stars a label shows: "★★☆" for two of three.
    static std::string starRow(int lit);
    // The best stars stored for `level`, 0..3: missing, out of range or a level outside 1..14
    // read as 0.
    static int bestStars(const PreferenceStore& prefs, int level);
    // The stars of the fourteen levels together.
    static int totalStars(const PreferenceStore& prefs);
    // Keeps `stars` when it beats the stored best (a damaged entry is beaten by any star); true
    // when it wrote.
    static bool recordStars(PreferenceStore& prefs, int level, int stars);

    // The stored best kind, 0 when none (missing or out of 1..kinds).
    static int bestKind(const PreferenceStore& prefs, int kinds);
    static bool recordKind(PreferenceStore& prefs, int kind, int kinds);

    // The kinds made by a merge, one bit per ladder rung (bit 0 the weakest).
    static constexpr const char* kKindsMadeKey = "kindsmade";
    // Whether the player knows the kind on ladder rung `rung` (0 = the weakest) of `kinds`: the
    // first kind always, a kind made by a merge, and every kind up to the strongest fielded.
    static bool kindKnown(const PreferenceStore& prefs, int rung, int kinds);
    // Marks the kind on `rung` as made; true when it was not known before (its first making).
    static bool recordMade(PreferenceStore& prefs, int rung, int kinds);

    // The replayed level, 0 when none or not a level.
    static int replayLevel(const PreferenceStore& prefs);

    // Levels won so far by the level counter "levelnum": every level below the one reached,
    // all fourteen once the counter is past them. 0 for a new player.
    static int levelsWon(const PreferenceStore& prefs);

    // Removes what a reset of progress forgets: the stars, the kinds made and fielded and the
    // replay mark.
    static void forget(PreferenceStore& prefs);
};

}  // namespace gf
