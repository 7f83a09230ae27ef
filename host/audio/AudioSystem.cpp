// The audio service: voices for sources, mixer groups, and the event record.
#include "host/audio/AudioSystem.h"

#include "host/audio/AudioSource.h"
#include "host/audio/RecordingAudioBackend.h"
#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/scene/AudioClip.h"

namespace gf {

// Gives audio sources voices on the current back end and passes their calls on to it. A voice is
// made at a source's first play and kept in the source with the epoch of the back end that made
// it; later calls use it only while that epoch is current. Once per frame the settings of playing
// sources are sent again, and then the back end advances. A voice is given back when its source is
// destroyed or the host is torn down.
AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>()) {}

AudioSystem::~AudioSystem() = default;

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
    // Makes the voices held by sources stale. Two recorders both number voices from 1, so without
    // this a source could drive another source's voice on the new device.
    ++epoch_;
}

RecordingAudioBackend* AudioSystem::recorder() {
    return backend_ ? backend_->asRecorder() : nullptr;
}

AudioMixerGroupRef AudioSystem::mixerGroup(const std::string& name) {
    auto& g = groups_[name];
    if (!g) {
        g = std::make_shared<AudioMixerGroup>(name);
    }
    return g;
}

AudioBackend::Voice AudioSystem::voiceFor(AudioSource& source) {
    if (source.voice_ == 0 || source.voiceEpoch_ != epoch_) {
        // A stale voice is replaced without being destroyed, because its back end is already gone.
        source.voice_ = backend_->createVoice();
        source.voiceEpoch_ = epoch_;
    }
    return source.voice_;
}

void AudioSystem::apply(AudioSource& source) {
    AudioBackend::Voice v = source.voice_;
    backend_->setGain(v, source.gain());
    backend_->setPitch(v, source.pitch);
    backend_->setLoop(v, source.loop);
}

void AudioSystem::record(const AudioSource& source, const char* event) {
    if (events_.size() >= kMaxEvents) {
        events_.erase(events_.begin());
    }
    events_.push_back(AudioEvent{source.attached() ? source.entity().id() : 0,
                                 source.clip ? source.clip->name() : std::string(), event,
                                 source.volume, source.pitch});
}

void AudioSystem::play(AudioSource& source) {
    AudioBackend::Voice v = voiceFor(source);
    // The clip goes in before play(), since the recorder's setClip() stops and rewinds the voice.
    backend_->setClip(v, source.clip);
    // Settings also come before play(), so that the recorder logs the current gain and pitch with
    // the call.
    apply(source);
    backend_->play(v);
    record(source, "play");
}

void AudioSystem::pause(AudioSource& source) {
    if (source.voice_ != 0 && source.voiceEpoch_ == epoch_) {
        backend_->pause(source.voice_);
    }
    // Kept as an event even when the source has no voice to pause.
    record(source, "pause");
}

void AudioSystem::stop(AudioSource& source) {
    if (source.voice_ != 0 && source.voiceEpoch_ == epoch_) {
        backend_->stop(source.voice_);
    }
}

bool AudioSystem::isPlaying(const AudioSource& source) const {
    return source.voice_ != 0 && source.voiceEpoch_ == epoch_ && backend_->isPlaying(source.voice_);
}

std::vector<AudioEvent> AudioSystem::takeEvents() {
    std::vector<AudioEvent> out = std::move(events_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    events_.clear();
    return out;
}

void AudioSystem::onLateUpdate(Host& host) {
    for (AudioSource* s : host.componentsOfType<AudioSource>()) {
        if (s->voice_ != 0 && s->voiceEpoch_ == epoch_ && backend_->isPlaying(s->voice_)) {
            apply(*s);
        }
    }
    // Comes after the settings, so this frame's step already uses the new pitch.
    backend_->update(host.deltaTime());
}

void AudioSystem::onComponentDestroyed(Component& c) {
    // The type check is what makes the static_cast below valid.
    if (c.objectType().isA(objectTypeOf<AudioSource>())) {
        dropVoice(*static_cast<AudioSource*>(&c));
    }
}

// Only the sources have voices: their own list, not every component.
void AudioSystem::onHostTeardown(Host& host) {
    for (AudioSource* s : host.componentsOfType<AudioSource>()) {
        dropVoice(*s);
    }
}

void AudioSystem::dropVoice(AudioSource& s) {
    if (s.voice_ != 0 && s.voiceEpoch_ == epoch_) {
        backend_->destroyVoice(s.voice_);
        // With the voice at 0, a second drop does nothing, for instance when a source is destroyed
        // after the teardown.
        s.voice_ = 0;
    }
}

}  // namespace gf
