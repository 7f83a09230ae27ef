// RecordingAudioBackend: the headless audio device. It plays nothing, but keeps every play and
// pause with the clip's name and the voice's gain and pitch, and follows each voice's playing
// state in frame time (a clip that is not looping ends after its duration divided by pitch).
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/audio/AudioBackend.h"

namespace gf {

struct RecordedAudioCall {
    AudioBackend::Voice voice = 0;
    std::string clip;   // the clip's name; empty when the voice had none
    std::string event;  // "play" or "pause"
    float gain = 1.0f;
    float pitch = 1.0f;
};

class RecordingAudioBackend : public AudioBackend {
  public:
    RecordingAudioBackend* asRecorder() override { return this; }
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

    // The latest calls, oldest first: a long headless run keeps only the last kMaxCalls.
    static constexpr std::size_t kMaxCalls = 1024;
    const std::deque<RecordedAudioCall>& calls() const { return calls_; }
    std::size_t voiceCount() const { return voices_.size(); }
    // Seconds of clip played by the voice since its last play (0 for unknown voices).
    float position(Voice voice) const;

  private:
    struct VoiceState {
        std::shared_ptr<const AudioClip> clip;
        float gain = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool playing = false;
        float position = 0.0f;
    };
    void record(Voice voice, const char* event);
    std::map<Voice, VoiceState> voices_;
    std::deque<RecordedAudioCall> calls_;
    Voice next_ = 1;
};

}  // namespace gf
