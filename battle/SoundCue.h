// The sounds the game asks for by name, from every folder: the sound manager above listens and
// plays them. Also the player's two sound switches, which the settings panel flips and the sound
// manager applies.
#pragma once

#include <string>

#include "battle/RunEvent.h"

namespace gf {

class SoundCue {
  public:
    // Preference keys of the switches (1 on, 0 off; on when absent).
    static constexpr const char* kSoundKey = "Sound";
    static constexpr const char* kMusicKey = "Music";

    // A sound by name; a spacing above 0 asks to skip it when it was asked for with a spacing
    // less than that long ago (hits of fast fighters would otherwise buzz).
    static RunEvent<const std::string&, double> wanted;
    // A switch (kSoundKey or kMusicKey) set to `on` (1 or 0): a listener that stores and applies
    // it says so in `applied`; with none the caller stores it.
    static RunEvent<const char*, int, bool&> switched;

    static void Play(const std::string& sound) { wanted.fire(sound, 0.0); }
    static void PlaySpaced(const std::string& sound, double gap) { wanted.fire(sound, gap); }
};

}  // namespace gf
