// AudioSource: plays one clip through the host's audio system. play() starts the clip from its
// beginning (a source that is playing or paused starts over) with the current volume and
// pitch; pause() silences it until the next play(). Volume, pitch and loop changes made while
// it plays are heard from the next frame on. Its gain is volume times its group's volume.
#pragma once

#include <cstdint>

#include "host/audio/AudioBackend.h"
#include "host/audio/AudioMixerGroup.h"
#include "host/core/Component.h"
#include "host/core/TypeRegistry.h"
#include "host/scene/AudioClip.h"

namespace gf {

class AudioSource : public Component {
  public:
    static void declare(TypeDecl<AudioSource>& d);

    AudioClipRef clip;
    bool loop = false;
    AudioMixerGroupRef outputAudioMixerGroup;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool playOnAwake = false;

    void onCreate() override;

    void play();
    void pause();
    void stop();
    bool isPlaying() const;

    // What the device is given: volume times the group's volume, never negative.
    float gain() const;

  private:
    friend class AudioSystem;
    AudioBackend::Voice voice_ = 0;
    std::uint32_t voiceEpoch_ = 0;  // the back end the voice belongs to
    bool playing_ = false;          // only used when the host has no audio system
};

}  // namespace gf
