// Stars, best kind and the replay mark in the preference store; see LevelProgress.h.
#include "flow/LevelProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "host/prefs/PreferenceStore.h"

namespace gf {

namespace {

// Turns battle results into stars and ladder progress, kept as integers in the preference store
// that the caller passes in; nothing is cached here. Stars, best kind and replay level are
// range-checked on reading, with zero standing for none. The record functions compare against
// those same checked reads before writing, so a best value only rises and a damaged entry can be
// replaced. Rungs count from 0 in the mask of made kinds, while the best kind counts from 1.
constexpr double kTwoStars = 0.25;
constexpr double kThreeStars = 0.5;

}  // namespace

int LevelProgress::starsForShare(double share) {
    if (std::isnan(share)) {
        return 1;
    }
    if (share >= kThreeStars) {
        return 3;
    }
    return share >= kTwoStars ? 2 : 1;
}

std::string LevelProgress::starRow(int lit) {
    std::string row;
    for (int i = 0; i < kMostStars; ++i) {
        row += i < lit ? "\u2605" : "\u2606";
    }
    return row;
}

std::string LevelProgress::starsKey(int level) {
    if (level < 1 || level > kLevels) {
        return {};
    }
    return "stars" + std::to_string(level);
}

int LevelProgress::bestStars(const PreferenceStore& prefs, int level) {
    const std::string key = starsKey(level);
    if (key.empty()) {
        return 0;
    }
    const int stars = prefs.getInt(key, 0);
    return stars >= 0 && stars <= kMostStars ? stars : 0;
}

int LevelProgress::totalStars(const PreferenceStore& prefs) {
    int total = 0;
    for (int level = 1; level <= kLevels; ++level) {
        total += bestStars(prefs, level);
    }
    return total;
}

bool LevelProgress::recordStars(PreferenceStore& prefs, int level, int stars) {
    const std::string key = starsKey(level);
    // An empty key means a level outside 1 to 14. Equalling the best writes nothing: with 2
    // stored, another 2 returns false, while 3 goes to the store.
    if (key.empty() || stars < 1 || stars > kMostStars || stars <= bestStars(prefs, level)) {
        return false;
    }
    return prefs.setInt(key, stars);
}

int LevelProgress::bestKind(const PreferenceStore& prefs, int kinds) {
    const int kind = prefs.getInt(kBestKindKey, 0);
    return kind >= 1 && kind <= kinds ? kind : 0;
}

bool LevelProgress::recordKind(PreferenceStore& prefs, int kind, int kinds) {
    if (kind < 1 || kind > kinds || kind <= bestKind(prefs, kinds)) {
        return false;
    }
    return prefs.setInt(kBestKindKey, kind);
}

bool LevelProgress::kindKnown(const PreferenceStore& prefs, int rung, int kinds) {
    // Rung 30 is the last one the mask can hold: bit 31 would turn the stored 32-bit integer
    // negative, and a negative mask reads as empty.
    if (rung < 0 || rung >= kinds || rung >= 31) {
        return false;
    }
    // A damaged entry (negative) counts as no kinds made rather than as stray bits.
    const int stored = prefs.getInt(kKindsMadeKey, 0);
    const unsigned made = stored > 0 ? static_cast<unsigned>(stored) : 0u;
    // The best kind is a rung plus one, so a stored 3 makes rungs 0, 1 and 2 known whatever the
    // mask holds.
    return rung == 0 || rung < bestKind(prefs, kinds) || ((made >> rung) & 1u) != 0;
}

bool LevelProgress::recordMade(PreferenceStore& prefs, int rung, int kinds) {
    if (rung < 0 || rung >= kinds || rung >= 31 || kindKnown(prefs, rung, kinds)) {
        return false;
    }
    const int stored = prefs.getInt(kKindsMadeKey, 0);
    const unsigned made = stored > 0 ? static_cast<unsigned>(stored) : 0u;
    prefs.setInt(kKindsMadeKey, static_cast<std::int64_t>(made | (1u << rung)));
    return true;
}

int LevelProgress::replayLevel(const PreferenceStore& prefs) {
    const int level = prefs.getInt(kReplayKey, 0);
    return level >= 1 && level <= kLevels ? level : 0;
}

int LevelProgress::levelsWon(const PreferenceStore& prefs) {
    const int reached = prefs.getInt("levelnum", 1);
    // The counter names the level reached: 1 gives 0 won, 5 gives 4, and 15 or more gives 14.
    return std::clamp(reached - 1, 0, kLevels);
}

void LevelProgress::forget(PreferenceStore& prefs) {
    // The counter levelnum is not deleted here, so levelsWon answers the same afterwards.
    for (int level = 1; level <= kLevels; ++level) {
        prefs.deleteKey(starsKey(level));
    }
    prefs.deleteKey(kBestKindKey);
    prefs.deleteKey(kKindsMadeKey);
    prefs.deleteKey(kReplayKey);
}

}  // namespace gf
