// The settings panel, opened from the menu's Settings button or a level's pause button: sound
// and music switches (kept in the preference store, applied at once), resume, back to the menu,
// a reset of the progress behind a confirmation, and the replay of the run for a bug report. Opened
// in a level it pauses the level's frame clock; closing it lets the level go on where it stood.
#pragma once

#include "host/core/Component.h"
#include "host/core/Ref.h"
#include "host/core/TypeRegistry.h"

namespace gf {

class Entity;
class Text;

class Robot_Settings : public Component {
  public:
    static void declare(TypeDecl<Robot_Settings>& d);

    Ref<Entity> openButton;    // Settings in the menu, the pause button in a level
    Ref<Entity> panel;         // hidden until opened
    Ref<Entity> soundButton;   // its label names the state: "Sound: on" / "Sound: off"
    Ref<Entity> musicButton;   // "Music: on" / "Music: off"
    Ref<Entity> closeButton;   // "Resume" in a level, "Close" in the menu
    Ref<Entity> menuButton;    // back to the menu; shown in a level only
    Ref<Entity> confirmPanel;  // "Reset progress?" with Yes and No
    Ref<Text> title;           // "Paused" in a level, "Settings" in the menu
    Ref<Entity> replayButton;  // "Save replay": the recording of this run, for a bug report
    Ref<Text> replayNote;      // where the replay went, or why it did not

    void onStart() override;

    void Open();
    void Close();
    void ToggleSound();
    void ToggleMusic();
    void BackToMenu();
    void AskReset();
    void ConfirmReset();
    void CancelReset();
    void SaveReplay();

    // What a reset clears; the ads-removed flag and the sound switches stay.
    static void resetProgress(Host& host);

  private:
    bool inLevel() const;  // a level UI is running: the panel pauses
    void showSwitches();
    // Turns a switch (a SoundCue key) the other way, through the run's sound manager if any.
    void flip(const char* key);
    void leaveTo(int scene);
};

}  // namespace gf
