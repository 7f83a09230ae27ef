// The headless audio device: records plays and pauses, and keeps time for playing voices.
#include "host/audio/RecordingAudioBackend.h"

#include <cmath>

#include "host/scene/AudioClip.h"

namespace gf {

// Keeps a state per voice in place of a real device, so that a headless run can tell what is
// playing and how far it has got. The setters fill that state, play() and pause() also log a call
// with the gain and pitch held at that moment, and update() moves the positions and ends clips
// that have run out. Voices are numbered from 1, which leaves 0 for none; calls on an unknown
// number change nothing.
AudioBackend::Voice RecordingAudioBackend::createVoice() {
    Voice v = next_++;
    voices_[v] = VoiceState{};
    return v;
}

void RecordingAudioBackend::destroyVoice(Voice voice) {
    voices_.erase(voice);
}

void RecordingAudioBackend::setClip(Voice voice, std::shared_ptr<const AudioClip> clip) {
    if (auto it = voices_.find(voice); it != voices_.end()) {
        it->second.clip = std::move(clip);
        // A new clip does not carry on from the old one: the voice stays stopped until play().
        it->second.playing = false;
        it->second.position = 0.0f;
    }
}

void RecordingAudioBackend::setGain(Voice voice, float gain) {
    if (auto it = voices_.find(voice); it != voices_.end()) {
        it->second.gain = gain;
    }
}

void RecordingAudioBackend::setPitch(Voice voice, float pitch) {
    if (auto it = voices_.find(voice); it != voices_.end()) {
        it->second.pitch = pitch;
    }
}

void RecordingAudioBackend::setLoop(Voice voice, bool loop) {
    if (auto it = voices_.find(voice); it != voices_.end()) {
        it->second.loop = loop;
    }
}

void RecordingAudioBackend::record(Voice voice, const char* event) {
    // at() throws for an unknown voice, so callers look the voice up first.
    const VoiceState& s = voices_.at(voice);
    if (calls_.size() >= kMaxCalls) {
        calls_.pop_front();
    }
    calls_.push_back(
        RecordedAudioCall{voice, s.clip ? s.clip->name() : std::string(), event, s.gain, s.pitch});
}

void RecordingAudioBackend::play(Voice voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) {
        return;
    }
    it->second.position = 0.0f;
    // A voice without a clip is still logged, with an empty name, but does not count as playing.
    it->second.playing = it->second.clip != nullptr;
    record(voice, "play");
}

void RecordingAudioBackend::pause(Voice voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) {
        return;
    }
    it->second.playing = false;
    record(voice, "pause");
}

// Unlike pause(), this rewinds the position and logs no call.
void RecordingAudioBackend::stop(Voice voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) {
        it->second.playing = false;
        it->second.position = 0.0f;
    }
}

bool RecordingAudioBackend::isPlaying(Voice voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && it->second.playing;
}

float RecordingAudioBackend::position(Voice voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0f : it->second.position;
}

void RecordingAudioBackend::update(float dt) {
    // Written as a negated test so that NaN is turned away along with zero and negative times.
    if (!(dt > 0.0f) || !std::isfinite(dt)) {
        return;
    }
    for (auto& [v, s] : voices_) {
        if (!s.playing || !s.clip) {
            continue;
        }
        float length = s.clip->duration();
        // The position counts seconds of clip, not of frame time: at pitch 2 a frame of 0.5 moves
        // it by 1. A negative pitch leaves it where it is.
        s.position += dt * std::max(s.pitch, 0.0f);
        if (s.position >= length) {
            if (s.loop && length > 0.0f) {
                // Keeps the overshoot: a looping clip of 2 seconds that reaches 2.5 goes on from
                // 0.5. A clip of length 0 ends instead, as fmod by 0 gives NaN.
                s.position = std::fmod(s.position, length);
            } else {
                s.playing = false;
            }
        }
    }
}

}  // namespace gf
