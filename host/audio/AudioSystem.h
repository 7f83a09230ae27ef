// host/audio/: the audio system, sources, mixer groups and the back-end audio interface.
// Stands on core/ and scene/ (sound clips).
//
// AudioSystem: the audio service. It owns the device back end (the recorder unless a platform
// installs another), the mixer groups by name, and a voice per audio source that has played.
// Every play and pause is also kept as an event for the driver's dump and for tests.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/audio/AudioBackend.h"
#include "host/audio/AudioMixerGroup.h"
#include "host/core/Service.h"

namespace gf {

class AudioSource;
class RecordingAudioBackend;

struct AudioEvent {
    std::uint64_t source = 0;  // the source's entity id
    std::string clip;          // the clip's name; empty if the source had none
    std::string event;         // "play" or "pause"
    float volume = 1.0f;       // the source's volume and pitch at that moment
    float pitch = 1.0f;
};

class AudioSystem : public Service {
  public:
    static constexpr std::size_t kMaxEvents = 100000;  // oldest dropped beyond this

    // With no back end given, a RecordingAudioBackend.
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend = nullptr);
    ~AudioSystem() override;

    // Replaces the device; voices are made again on the new one as sources play.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }
    RecordingAudioBackend* recorder();  // the back end, if it is the recorder

    // The group of that name, made (volume 1) on first mention.
    AudioMixerGroupRef mixerGroup(const std::string& name);

    void play(AudioSource& source);
    void pause(AudioSource& source);
    void stop(AudioSource& source);
    bool isPlaying(const AudioSource& source) const;

    const std::vector<AudioEvent>& events() const { return events_; }
    std::vector<AudioEvent> takeEvents();  // what happened since the last take

    void onLateUpdate(Host& host) override;  // volume, pitch and loop of playing sources
    void onComponentDestroyed(Component& c) override;
    void onHostTeardown(Host& host) override;

  private:
    AudioBackend::Voice voiceFor(AudioSource& source);
    void dropVoice(AudioSource& source);
    void record(const AudioSource& source, const char* event);
    void apply(AudioSource& source);

    std::unique_ptr<AudioBackend> backend_;
    std::uint32_t epoch_ = 1;
    std::map<std::string, AudioMixerGroupRef> groups_;
    std::vector<AudioEvent> events_;
};

}  // namespace gf
