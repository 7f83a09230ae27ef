// The engine's audio device on OpenAL Soft: one OpenAL source per voice, one buffer per clip.
// When no device can be opened it logs one warning and plays on silently, keeping track of
// what would be playing so that the game sees the same answers.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "host/audio/AudioBackend.h"

namespace gf {

class Log;

class OpenAlAudioBackend : public AudioBackend {
  public:
    explicit OpenAlAudioBackend(Log& log);  // init
    ~OpenAlAudioBackend() override;         // shutdown
    OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
    OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

    bool silent() const { return device_ == nullptr; }
    // Whether any voice is playing the clip of that name (a desktop script waits for it).
    bool playingClip(const std::string& name) const;
    // Seconds into the clip of the first voice playing it; false when none is.
    bool clipOffset(const std::string& name, float& seconds) const;
    // Seconds of sound the device has played since it opened (its sample clock, which is where
    // a recording device has got to); -1 without a device or without the clock extension.
    double deviceSeconds() const;

    Voice createVoice() override;
    void destroyVoice(Voice voice) override;
    void setClip(Voice voice, std::shared_ptr<const AudioClip> clip) override;
    void setGain(Voice voice, float gain) override;
    void setPitch(Voice voice, float pitch) override;
    void setLoop(Voice voice, bool loop) override;
    void play(Voice voice) override;
    void pause(Voice voice) override;
    void stop(Voice voice) override;
    bool isPlaying(Voice voice) const override;
    void update(float dt) override;

  private:
    struct VoiceState {
        unsigned int source = 0;  // 0 when silent
        std::shared_ptr<const AudioClip> clip;
        float pitch = 1.0f;
        bool loop = false;
        bool playing = false;   // silent mode: playing until the clip would have ended
        float position = 0.0f;  // silent mode: seconds into the clip
    };
    VoiceState* find(Voice voice);
    const VoiceState* find(Voice voice) const;
    unsigned int bufferFor(const std::shared_ptr<const AudioClip>& clip);

    // ALCdevice* and ALCcontext*: their tag names differ between OpenAL versions, so the header
    // keeps them opaque.
    void* device_ = nullptr;
    void* context_ = nullptr;
    std::map<Voice, VoiceState> voices_;
    std::map<const AudioClip*, std::pair<std::shared_ptr<const AudioClip>, unsigned int>> buffers_;
    Voice nextVoice_ = 1;
};

}  // namespace gf
