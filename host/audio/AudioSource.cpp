// Audio source: fields, and play / pause / stop through the host's audio system.
#include "host/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "host/audio/AudioSystem.h"
#include "host/core/Host.h"
#include "host/core/ReadOnlyField.h"

namespace gf {

// Exposes an audio source's settings and operations to the type registry, and hands play, pause
// and stop to the host's AudioSystem. When the source is not attached, or the host has no such
// service, the playing_ flag stands in for a voice. Nothing follows the clip's length then, so the
// flag does not clear itself when the clip would have ended.
void AudioSource::declare(TypeDecl<AudioSource>& d) {
    d.field("clip", &AudioSource::clip);
    d.field("loop", &AudioSource::loop);
    d.field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup);
    d.field("volume", &AudioSource::volume);
    d.field("pitch", &AudioSource::pitch);
    d.field("playOnAwake", &AudioSource::playOnAwake);
    readOnlyField<bool>(d, "isPlaying", [](const AudioSource& s) { return s.isPlaying(); });
    d.op("play", &AudioSource::play);
    d.op("pause", &AudioSource::pause);
    d.op("stop", &AudioSource::stop);
}

void AudioSource::onCreate() {
    if (playOnAwake) {
        play();
    }
}

float AudioSource::gain() const {
    float g = volume * (outputAudioMixerGroup ? outputAudioMixerGroup->volume() : 1.0f);
    // A NaN or infinite product becomes 0 and a negative one is raised to 0: volume 0.5 in a group
    // at 0.5 gives 0.25, volume -1 gives 0.
    return std::isfinite(g) ? std::max(g, 0.0f) : 0.0f;
}

void AudioSource::play() {
    if (AudioSystem* audio = attached() ? host().service<AudioSystem>() : nullptr) {
        audio->play(*this);
    } else {
        // A source without a clip does not count as playing, as with the recorder.
        playing_ = clip != nullptr;
    }
}

void AudioSource::pause() {
    if (AudioSystem* audio = attached() ? host().service<AudioSystem>() : nullptr) {
        audio->pause(*this);
    } else {
        playing_ = false;
    }
}

void AudioSource::stop() {
    if (AudioSystem* audio = attached() ? host().service<AudioSystem>() : nullptr) {
        audio->stop(*this);
    } else {
        playing_ = false;
    }
}

bool AudioSource::isPlaying() const {
    if (AudioSystem* audio = attached() ? host().service<AudioSystem>() : nullptr) {
        return audio->isPlaying(*this);
    }
    return playing_;
}

}  // namespace gf
