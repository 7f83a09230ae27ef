// The level map: reads the level counter and the stars on opening, replays won levels through
// the menu loader, and answers a tap on a locked level with what opens it.
#include "flow/Robot_LevelMap.h"

#include <string>

#include "battle/SoundCue.h"
#include "board/UiShow.h"
#include "flow/LevelProgress.h"
#include "flow/Robot_levelloder.h"
#include "host/core/Host.h"
#include "host/prefs/PreferenceStore.h"
#include "host/ui/Panel.h"

namespace gf {

namespace {

constexpr int kLevels = LevelProgress::kLevels;

}  // namespace

void Robot_LevelMap::declare(TypeDecl<Robot_LevelMap>& d) {
    d.field("panel", &Robot_LevelMap::panel);
    d.field("menu", &Robot_LevelMap::menu);
    d.field("loader", &Robot_LevelMap::loader);
    d.field("levelButtons", &Robot_LevelMap::levelButtons);
    d.field("starLabels", &Robot_LevelMap::starLabels);
    d.field("endlessButton", &Robot_LevelMap::endlessButton);
    d.field("endlessLabel", &Robot_LevelMap::endlessLabel);
    d.field("infoText", &Robot_LevelMap::infoText);
    d.field("wonColor", &Robot_LevelMap::wonColor);
    d.field("reachedColor", &Robot_LevelMap::reachedColor);
    d.field("lockedColor", &Robot_LevelMap::lockedColor);
    d.op("Open", &Robot_LevelMap::Open);
    d.op("Close", &Robot_LevelMap::Close);
    d.op("PlayLevel", &Robot_LevelMap::PlayLevel);
    d.op("PlayEndless", &Robot_LevelMap::PlayEndless);
}

void Robot_LevelMap::onStart() {
    setShown(panel, false);
    // Fills won_ and reached_ before a tap can arrive, since PlayLevel and PlayEndless decide by
    // these stored values and don't read the store themselves.
    refresh();
    PreferenceStore& prefs = host().prefs();
    // Back from a replay: the player goes on choosing from the map. The mark has done its work.
    if (prefs.hasKey(LevelProgress::kReplayKey)) {
        // The test is for the key alone, so even a mark with a damaged level number opens the map
        // and is removed. Left in place, it would open the map at every later start of the menu.
        prefs.deleteKey(LevelProgress::kReplayKey);
        setShown(menu, false);
        setShown(panel, true);
    }
}

void Robot_LevelMap::Open() {
    SoundCue::Play("click");
    refresh();
    setShown(menu, false);
    setShown(panel, true);
}

void Robot_LevelMap::Close() {
    SoundCue::Play("click");
    setShown(panel, false);
    setShown(menu, true);
}

// Redraws the whole map from the store and sets the state the taps rely on. With "levelnum" at 5,
// won_ is 4: levels 1 to 4 show their stars, level 5 shows "play", and 6 to 14 show "locked".
void Robot_LevelMap::refresh() {
    const PreferenceStore& prefs = host().prefs();
    won_ = LevelProgress::levelsWon(prefs);
    reached_ = prefs.getInt("levelnum", 1);
    for (int level = 1; level <= kLevels; ++level) {
        const auto i = static_cast<std::size_t>(level - 1);
        // Lists shorter than fourteen are tolerated: a missing entry becomes an empty ref instead
        // of an index past the end.
        const Ref<Button> button = i < levelButtons.size() ? levelButtons[i] : Ref<Button>();
        const Ref<Text> stars = i < starLabels.size() ? starLabels[i] : Ref<Text>();
        if (Button* b = button.get()) {
            b->label = std::to_string(level);
        }
        if (level <= won_) {
            colour(button, wonColor);
            // A level that counts as won but has no stored stars shows three empty stars.
            setLabel(stars, LevelProgress::starRow(LevelProgress::bestStars(prefs, level)));
        } else if (level == won_ + 1) {
            colour(button, reachedColor);
            setLabel(stars, "play");
        } else {
            colour(button, lockedColor);
            setLabel(stars, "locked");
        }
    }
    // With all fourteen won, no level equals won_ + 1, so the highlight for the level reached
    // moves to the endless entry. Its label uses reached_ because won_ stops at 14.
    const bool endless = won_ >= kLevels;
    colour(endlessButton, endless ? reachedColor : lockedColor);
    setLabel(endlessLabel, endless ? "level " + std::to_string(reached_) : "locked");
    setLabel(infoText, std::to_string(LevelProgress::totalStars(prefs)) + " of " +
                           std::to_string(kLevels * LevelProgress::kMostStars) + " stars");
}

// The colour belongs to the Panel on the button's own entity. If either the button or that Panel
// is missing, nothing changes.
void Robot_LevelMap::colour(const Ref<Button>& button, const Color& c) {
    if (Button* b = button.get()) {
        if (auto* face = b->entity().getComponent<Panel>()) {
            face->color = c;
        }
    }
}

void Robot_LevelMap::PlayLevel(int level) {
    SoundCue::Play("click");
    Robot_levelloder* load = loader.get();
    if (load == nullptr || level < 1 || level > kLevels) {
        return;
    }
    // A won level needs its number passed on, because the counter already points past it; the
    // level reached is started without one.
    if (level <= won_) {
        leave();
        load->RobotReplay(level);
    } else if (level == won_ + 1) {
        leave();
        load->RobotGameplay();  // the level reached: exactly what Play does
    } else {
        // Names the next level to win, not the one just before the tapped one: with four won, a
        // tap on 9 answers "Win level 5 to open level 9".
        setLabel(infoText, "Win level " + std::to_string(won_ + 1) + " to open level " +
                               std::to_string(level));
    }
}

void Robot_LevelMap::PlayEndless() {
    SoundCue::Play("click");
    Robot_levelloder* load = loader.get();
    if (load == nullptr) {
        return;
    }
    // The 14 in the message is written out, so it has to change together with kLevels.
    if (won_ < kLevels) {
        setLabel(infoText, "Win level 14 to play on without end");
        return;
    }
    leave();
    load->RobotGameplay();
}

// Unlike Close, this does not bring the menu back, so the menu doesn't reappear on the way into a
// level.
void Robot_LevelMap::leave() {
    setShown(panel, false);
}

}  // namespace gf
