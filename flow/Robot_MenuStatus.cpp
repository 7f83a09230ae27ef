// The menu's status lines and robot, read from the preference store on the menu's first frame.
#include "flow/Robot_MenuStatus.h"

#include <string>

#include "board/UiShow.h"
#include "flow/LevelProgress.h"
#include "host/core/Host.h"
#include "host/prefs/PreferenceStore.h"

namespace gf {

void Robot_MenuStatus::declare(TypeDecl<Robot_MenuStatus>& d) {
    d.field("levelText", &Robot_MenuStatus::levelText);
    d.field("coinsText", &Robot_MenuStatus::coinsText);
    d.field("starsText", &Robot_MenuStatus::starsText);
    d.field("kindText", &Robot_MenuStatus::kindText);
    d.field("models", &Robot_MenuStatus::models);
    d.field("hiddenChild", &Robot_MenuStatus::hiddenChild);
}

// Searches the whole tree below e, but not e itself. A match is switched off without a look at its
// own children, and an empty hiddenChild matches nothing.
void Robot_MenuStatus::hideNamed(Entity& e) const {
    for (const auto& child : e.children()) {
        if (!hiddenChild.empty() && child->name() == hiddenChild) {
            child->setActive(false);
        } else {
            hideNamed(*child);
        }
    }
}

void Robot_MenuStatus::onStart() {
    const PreferenceStore& prefs = host().prefs();
    const int reached = prefs.getInt("levelnum", 1);
    // Level 14 still reads "Level 14 of 14"; 15 becomes "Endless: level 15". A counter below 1 is
    // shown as level 1.
    setLabel(levelText, reached > LevelProgress::kLevels
                            ? "Endless: level " + std::to_string(reached)
                            : "Level " + std::to_string(reached < 1 ? 1 : reached) + " of " +
                                  std::to_string(LevelProgress::kLevels));
    setLabel(coinsText, std::to_string(prefs.getInt("Coin", 10)) + " coins");
    setLabel(starsText, "\u2605 " + std::to_string(LevelProgress::totalStars(prefs)) + " of " +
                            std::to_string(LevelProgress::kLevels * LevelProgress::kMostStars));
    // The length of the list is also the upper limit for the stored kind: with five models, a
    // stored 6 reads as 0 and the menu falls back to the first robot.
    const int kinds = static_cast<int>(models.size());
    const int best = LevelProgress::bestKind(prefs, kinds);
    // The store counts kinds from 1 and the list from 0, so a best kind of 3 shows models[2].
    const int shown = best > 0 ? best - 1 : 0;  // a new player sees the first kind
    for (int i = 0; i < kinds; ++i) {
        if (Entity* model = models[static_cast<std::size_t>(i)].get()) {
            // Sets every model present, not just the chosen one, so the scene may leave any of
            // them switched on.
            model->setActive(i == shown);
            hideNamed(*model);
            if (i == shown) {
                // The name comes from the model itself, so kindText keeps its old text when the
                // chosen entry is empty.
                setLabel(kindText,
                         (best > 0 ? "Your strongest: " : "Your first robot: ") + model->name());
            }
        }
    }
}

}  // namespace gf
