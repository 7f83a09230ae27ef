// AudioBackend: what an audio device offers the engine, one voice per audio source. The
// AudioSystem owns the back end and drives it; platform back ends implement it (OpenAL on the
// desktop, the recorder headless). Voice 0 is none.
#pragma once

#include <cstdint>
#include <memory>

namespace gf {

class AudioClip;
class RecordingAudioBackend;

class AudioBackend {
  public:
    using Voice = std::uint32_t;

    virtual ~AudioBackend() = default;
    // The back end as the headless recorder, which tests and the driver read; nullptr otherwise.
    virtual RecordingAudioBackend* asRecorder() { return nullptr; }

    virtual Voice createVoice() = 0;
    virtual void destroyVoice(Voice voice) = 0;
    virtual void setClip(Voice voice, std::shared_ptr<const AudioClip> clip) = 0;
    virtual void setGain(Voice voice, float gain) = 0;
    virtual void setPitch(Voice voice, float pitch) = 0;
    virtual void setLoop(Voice voice, bool loop) = 0;
    virtual void play(Voice voice) = 0;  // from the start, also when playing or paused
    virtual void pause(Voice voice) = 0;
    virtual void stop(Voice voice) = 0;
    virtual bool isPlaying(Voice voice) const = 0;
    // Once per frame with the frame time (a recorder's clock, a streaming device's refill).
    virtual void update(float /*dt*/) {}
};

}  // namespace gf
