// The sound manager: a designer's table of named sounds, one audio source per entry, played and
// paused by name with a small random spread of volume and pitch. The first one created survives
// scene loads and serves the whole run.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/SoundCue.h"
#include "host/audio/AudioMixerGroup.h"
#include "host/audio/AudioSource.h"
#include "host/core/ClassSlot.h"
#include "host/core/Component.h"
#include "host/core/FieldCodec.h"
#include "host/core/Ref.h"
#include "host/core/TypeRegistry.h"
#include "host/scene/AudioClip.h"

namespace gf {

// One entry of the sound table, kept by value in the scene.
struct Robot_Sound {
    std::string name;  // compared exactly, letter case included
    AudioClipRef clip;
    float volume = 0.75f;
    float volumeVariance = 0.1f;  // full width of the spread, as a fraction of volume
    float pitch = 1.0f;
    float pitchVariance = 0.1f;  // full width of the spread, as a fraction of pitch
    bool loop = false;
    AudioMixerGroupRef mixerGroup;  // kept for the designer; sources use the manager's
    Ref<AudioSource> source;        // made by the manager at run time
};

// An entry in a scene file: an object with the designer's fields; left-out fields keep the
// defaults of a new entry. `source` is made at run time and is only written, never read.
template <>
struct FieldCodec<Robot_Sound> {
    static const char* kind() { return "sound {name, clip, volume, volumeVariance, pitch, ...}"; }
    static void read(const nlohmann::json& j, Robot_Sound& v, LoadContext& ctx);
    static nlohmann::json write(const Robot_Sound& v);
};
// Its mixer group is read again for every copy (FieldCopy<AudioMixerGroupRef>).
template <>
struct FieldCopy<Robot_Sound> {
    static constexpr bool kCopyable = false;
    static void assign(Robot_Sound& dst, const Robot_Sound& kept, const CopyMap&) { dst = kept; }
};

class Robot_AudioManager : public Component {
  public:
    static void declare(TypeDecl<Robot_AudioManager>& d);

    void onCreate() override;

    // Plays the first entry of that name from the start, with fresh volume and pitch.
    void RobotPlaysound(const std::string& sound);
    void RobotPause(const std::string& sound);

    // What game code calls: plays through the run's manager, and does nothing without one.
    static void Play(const std::string& sound);
    // The same, unless this sound was started this way less than `gap` seconds of game time ago:
    // a battle of fast fighters lands a hit nearly every frame, and a sound restarted every frame
    // is a buzz, not a hit.
    static void PlaySpaced(const std::string& sound, double gap);

    // The player's switches, kept in the preference store (1 on, 0 off; on when absent).
    // Looping entries are music, the others sounds. A switched-off entry still plays, at no
    // volume, so music switched on again is heard at once where it would be.
    static constexpr const char* kSoundKey = SoundCue::kSoundKey;
    static constexpr const char* kMusicKey = SoundCue::kMusicKey;
    void RobotSetSound(int on);
    void RobotSetMusic(int on);
    bool soundOn() const;
    bool musicOn() const;

    // The manager of the run: the first one created. Emptied when the run ends.
    static ClassSlot<Robot_AudioManager> instance;
    AudioMixerGroupRef mixerGroup;
    std::vector<Robot_Sound> sounds;

  private:
    // The first entry named `sound`; logs the warning and answers nullptr when there is none.
    Robot_Sound* entry(const std::string& sound);
    float switchGain(const Robot_Sound& s) const;  // 1, or 0 when its switch is off
    void applySwitches();  // sets the sources' volumes to their switches at once
    std::map<std::string, double> lastSpaced_;  // game time of each sound's last spaced start
};

}  // namespace gf
