// The settings panel: switches, pause, back to the menu and the confirmed reset of progress.
#include "flow/Robot_Settings.h"

#include <string>

#include "battle/SoundCue.h"
#include "board/UiShow.h"
#include "flow/LevelProgress.h"
#include "flow/Robot_UiManager.h"
#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/input/ReplayKeeper.h"
#include "host/prefs/PreferenceBatch.h"
#include "host/prefs/PreferenceStore.h"
#include "host/ui/Button.h"
#include "host/ui/Text.h"

namespace gf {

namespace {

// Runs the settings panel by switching the activity of its entities, with the preference store
// holding the state that outlasts the scene. onStart puts the scene into its closed state, and
// Open and Close then swap the panel with the button that opens it. Whether a level UI is running
// decides the wording, the pause and the menu button. The switches go through flip and are then
// read back from the store for their labels, so a label shows what was stored. Leaving by the menu
// button or by a confirmed reset ends in leaveTo.
void setButtonLabel(const Ref<Entity>& e, const std::string& label) {
    if (Entity* entity = e.get()) {
        if (auto* button = entity->getComponent<Button>()) {
            button->label = label;
        }
    }
}

// A key that was never stored counts as on, so a fresh save starts with both switches on; any
// value but 0 is on as well.
bool switchOn(Host& host, const char* key) {
    return host.prefs().getInt(key, 1) != 0;
}

}  // namespace

void Robot_Settings::declare(TypeDecl<Robot_Settings>& d) {
    d.field("openButton", &Robot_Settings::openButton);
    d.field("panel", &Robot_Settings::panel);
    d.field("soundButton", &Robot_Settings::soundButton);
    d.field("musicButton", &Robot_Settings::musicButton);
    d.field("closeButton", &Robot_Settings::closeButton);
    d.field("menuButton", &Robot_Settings::menuButton);
    d.field("confirmPanel", &Robot_Settings::confirmPanel);
    d.field("title", &Robot_Settings::title);
    d.field("replayButton", &Robot_Settings::replayButton);
    d.field("replayNote", &Robot_Settings::replayNote);
    d.op("Open", &Robot_Settings::Open);
    d.op("Close", &Robot_Settings::Close);
    d.op("ToggleSound", &Robot_Settings::ToggleSound);
    d.op("ToggleMusic", &Robot_Settings::ToggleMusic);
    d.op("BackToMenu", &Robot_Settings::BackToMenu);
    d.op("AskReset", &Robot_Settings::AskReset);
    d.op("ConfirmReset", &Robot_Settings::ConfirmReset);
    d.op("CancelReset", &Robot_Settings::CancelReset);
    d.op("SaveReplay", &Robot_Settings::SaveReplay);
}

void Robot_Settings::onStart() {
    host().clock().setPaused(false);  // a scene never starts paused
    setShown(panel, false);
    setShown(confirmPanel, false);
    setShown(openButton, true);
    setButtonLabel(openButton, inLevel() ? "Pause" : "Settings");
    setButtonLabel(closeButton, inLevel() ? "Resume" : "Close");
    if (Text* t = title.get()) {
        t->setText(inLevel() ? "Paused" : "Settings");  // the level's panel is its pause
    }
    showSwitches();
}

bool Robot_Settings::inLevel() const {
    return static_cast<bool>(Robot_UiManager::Instance);
}

// Every part is set again on each opening, so a replay message or a confirmation left from before
// does not come back with the panel.
void Robot_Settings::Open() {
    SoundCue::Play("click");
    // Only a level is paused; in the menu the clock runs on behind the panel.
    if (inLevel()) {
        host().clock().setPaused(true);
    }
    showSwitches();
    if (Text* note = replayNote.get()) {
        note->setText("");
    }
    setShown(menuButton, inLevel());
    setShown(confirmPanel, false);
    setShown(panel, true);
    setShown(openButton, false);
}

void Robot_Settings::Close() {
    SoundCue::Play("click");
    // Needs no inLevel test: in the menu the clock was not paused by Open, so this changes nothing
    // there.
    host().clock().setPaused(false);
    setShown(confirmPanel, false);
    setShown(panel, false);
    setShown(openButton, true);
}

void Robot_Settings::ToggleSound() {
    flip(SoundCue::kSoundKey);
    SoundCue::Play("click");  // heard when the sound was just switched on
    showSwitches();
}

void Robot_Settings::ToggleMusic() {
    SoundCue::Play("click");
    flip(SoundCue::kMusicKey);
    showSwitches();
}

// Works from the stored value, not from the label: a missing key reads as on, so its first flip
// stores 0.
void Robot_Settings::flip(const char* key) {
    const int on = switchOn(host(), key) ? 0 : 1;
    bool applied = false;  // by the run's sound manager, which stores it too
    SoundCue::switched.fire(key, on, applied);
    // With no listener that takes the change, applied stays false and the switch is stored here,
    // so the choice is kept either way.
    if (!applied) {
        host().prefs().setInt(key, on);
    }
}

void Robot_Settings::BackToMenu() {
    SoundCue::Play("click");
    leaveTo(Robot_UiManager::kMenuScene);
}

void Robot_Settings::SaveReplay() {
    SoundCue::Play("click");
    ReplayKeeper* keeper = host().service<ReplayKeeper>();
    // Without a keeper a failed result stands in, so the note and the log below treat both
    // failures alike.
    ReplayKeeper::Saved saved = keeper != nullptr
                                    ? keeper->saveReplay()
                                    : ReplayKeeper::Saved{false, "No replay is kept in this run"};
    if (Text* note = replayNote.get()) {
        note->setText(saved.message);
    }
    if (!saved.ok) {
        host().log().warning("settings: " + saved.message);
    }
}

// Only brings up the question; nothing is cleared until ConfirmReset.
void Robot_Settings::AskReset() {
    SoundCue::Play("click");
    setShown(confirmPanel, true);
}

void Robot_Settings::CancelReset() {
    SoundCue::Play("click");
    setShown(confirmPanel, false);
}

void Robot_Settings::ConfirmReset() {
    SoundCue::Play("click");
    resetProgress(host());
    // The menu reads the stored level on its first frame, so it starts over from there.
    leaveTo(Robot_UiManager::kMenuScene);
}

void Robot_Settings::resetProgress(Host& host) {
    PreferenceBatch save(host.prefs());  // all three go at once, or none
    // The keys are deleted rather than set, so each reader falls back on its own default: the
    // level UI then starts with 10 coins at level 1.
    for (const char* key : {"Coin", "level", "levelnum"}) {
        host.prefs().deleteKey(key);
    }
    // Runs while the batch is still open, so what it clears is saved together with the three keys.
    LevelProgress::forget(host.prefs());
}

void Robot_Settings::showSwitches() {
    setButtonLabel(soundButton,
                   std::string("Sound: ") + (switchOn(host(), SoundCue::kSoundKey) ? "on" : "off"));
    setButtonLabel(musicButton,
                   std::string("Music: ") + (switchOn(host(), SoundCue::kMusicKey) ? "on" : "off"));
}

void Robot_Settings::leaveTo(int scene) {
    // Open may have paused the clock, and the way out does not pass through Close.
    host().clock().setPaused(false);
    host().requestSceneLoad(scene);
}

}  // namespace gf
