// OpenAL Soft voices. Pitch is kept above zero (OpenAL refuses zero and negative pitch); gain
// is the source's volume times its mixer group's, as the audio service computes it.
#include "platform/desktop/OpenAlAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>  // the device clock of OpenAL Soft; the browser's OpenAL has no extensions
// Without this, deviceSeconds() has no clock to read and returns -1.
#define GEARFUSE_AL_DEVICE_CLOCK 1
#endif

#include <algorithm>
#include <string>

#include "host/core/Log.h"
#include "host/scene/AudioClip.h"

namespace gf {

namespace {

// Floor applied by setPitch(): a request of 0 or -1 plays at 0.01.
constexpr float kLowestPitch = 0.01f;

ALCdevice* alDevice(void* p) {
    return static_cast<ALCdevice*>(p);
}
ALCcontext* alContext(void* p) {
    return static_cast<ALCcontext*>(p);
}

}  // namespace

// Ends with both device and context, or with neither. The other methods rely on that and test
// device_ alone; without a device, voices still exist and update() keeps their time.
OpenAlAudioBackend::OpenAlAudioBackend(Log& log) {
    device_ = alcOpenDevice(nullptr);
    if (device_ != nullptr) {
        context_ = alcCreateContext(alDevice(device_), nullptr);
        if (context_ == nullptr || alcMakeContextCurrent(alContext(context_)) != ALC_TRUE) {
            if (context_ != nullptr) {
                alcDestroyContext(alContext(context_));
                context_ = nullptr;
            }
            alcCloseDevice(alDevice(device_));
            device_ = nullptr;
        }
    }
    if (device_ == nullptr) {
        log.warning("audio: no audio device could be opened; playing without sound");
        return;
    }
    const ALCchar* name = alcGetString(alDevice(device_), ALC_DEVICE_SPECIFIER);
    log.info(std::string("audio: OpenAL device ") + (name != nullptr ? name : "?"));
}

OpenAlAudioBackend::~OpenAlAudioBackend() {
    if (device_ == nullptr) {
        return;
    }
    // Sources go before buffers because OpenAL refuses to delete a buffer still attached to a
    // source, and both need the context to be current.
    for (auto& [id, v] : voices_) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    voices_.clear();
    for (auto& [key, entry] : buffers_) {
        alDeleteBuffers(1, &entry.second);
    }
    buffers_.clear();
    // A context must not be current when it is destroyed, and the device can close only after its
    // contexts are gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(alContext(context_));
    alcCloseDevice(alDevice(device_));
}

OpenAlAudioBackend::VoiceState* OpenAlAudioBackend::find(Voice voice) {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

const OpenAlAudioBackend::VoiceState* OpenAlAudioBackend::find(Voice voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

// Uploads a clip on first use and shares the buffer among all voices that play it. Buffers stay
// until the destructor. Since the key is the clip's address, the stored shared_ptr also prevents a
// new clip from reusing that address and getting the wrong sound.
unsigned int OpenAlAudioBackend::bufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        return it->second.second;
    }
    std::vector<std::int16_t> pcm = clip->pcm16();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip->sampleRate());
    buffers_.emplace(clip.get(), std::make_pair(clip, buffer));  // keeps the clip alive with it
    return buffer;
}

// Hands out an id even without a device, so callers need no special case for silent running.
AudioBackend::Voice OpenAlAudioBackend::createVoice() {
    Voice id = nextVoice_++;
    VoiceState state;
    if (device_ != nullptr) {
        alGenSources(1, &state.source);
    }
    voices_.emplace(id, std::move(state));
    return id;
}

void OpenAlAudioBackend::destroyVoice(Voice voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) {
        return;
    }
    if (device_ != nullptr) {
        alSourceStop(it->second.source);
        alDeleteSources(1, &it->second.source);
    }
    voices_.erase(it);
}

void OpenAlAudioBackend::setClip(Voice voice, std::shared_ptr<const AudioClip> clip) {
    VoiceState* v = find(voice);
    // Setting the clip a voice already has changes nothing, so it keeps playing without a restart.
    if (v == nullptr || v->clip == clip) {
        return;
    }
    v->playing = false;
    v->position = 0.0f;
    if (device_ != nullptr) {
        // OpenAL rejects a buffer change on a playing or paused source, so it is stopped first. A
        // null or empty clip attaches buffer 0, which detaches the old one.
        alSourceStop(v->source);
        alSourcei(
            v->source, AL_BUFFER,
            clip != nullptr && !clip->samples().empty() ? static_cast<ALint>(bufferFor(clip)) : 0);
    }
    v->clip = std::move(clip);
}

void OpenAlAudioBackend::setGain(Voice voice, float gain) {
    if (VoiceState* v = find(voice); v != nullptr && device_ != nullptr) {
        // OpenAL does not accept negative gain, so it is raised to 0, which is silence.
        alSourcef(v->source, AL_GAIN, std::max(gain, 0.0f));
    }
}

void OpenAlAudioBackend::setPitch(Voice voice, float pitch) {
    if (VoiceState* v = find(voice)) {
        // Kept in the voice as well, because update() needs it to advance time when there is no
        // device.
        v->pitch = std::max(pitch, kLowestPitch);
        if (device_ != nullptr) {
            alSourcef(v->source, AL_PITCH, v->pitch);
        }
    }
}

void OpenAlAudioBackend::setLoop(Voice voice, bool loop) {
    if (VoiceState* v = find(voice)) {
        v->loop = loop;
        if (device_ != nullptr) {
            alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        }
    }
}

void OpenAlAudioBackend::play(Voice voice) {
    VoiceState* v = find(voice);
    // A voice with no clip, or an empty one, never starts, so isPlaying() stays false for it.
    if (v == nullptr || v->clip == nullptr || v->clip->samples().empty()) {
        return;
    }
    v->playing = true;
    v->position = 0.0f;
    if (device_ != nullptr) {
        // alSourcePlay alone would resume a paused source where it left off.
        alSourceRewind(v->source);  // from the start, also when playing or paused
        alSourcePlay(v->source);
    }
}

void OpenAlAudioBackend::pause(Voice voice) {
    if (VoiceState* v = find(voice)) {
        // Unlike stop(), the position is left as it is; play() nevertheless starts from the
        // beginning.
        v->playing = false;
        if (device_ != nullptr) {
            alSourcePause(v->source);
        }
    }
}

void OpenAlAudioBackend::stop(Voice voice) {
    if (VoiceState* v = find(voice)) {
        v->playing = false;
        v->position = 0.0f;
        if (device_ != nullptr) {
            alSourceStop(v->source);
        }
    }
}

// With a device the source's own state decides, since v->playing is not cleared when a clip runs
// out there. A paused voice counts as not playing.
bool OpenAlAudioBackend::isPlaying(Voice voice) const {
    const VoiceState* v = find(voice);
    if (v == nullptr) {
        return false;
    }
    if (device_ == nullptr) {
        return v->playing;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

bool OpenAlAudioBackend::playingClip(const std::string& name) const {
    for (const auto& [id, v] : voices_) {
        if (v.clip != nullptr && v.clip->name() == name && isPlaying(id)) {
            return true;
        }
    }
    return false;
}

// Reports the first playing voice found with that clip name, in seconds into the clip. When none
// matches, `seconds` is left untouched.
bool OpenAlAudioBackend::clipOffset(const std::string& name, float& seconds) const {
    for (const auto& [id, v] : voices_) {
        if (v.clip == nullptr || v.clip->name() != name || !isPlaying(id)) {
            continue;
        }
        seconds = v.position;
        if (device_ != nullptr) {
            alGetSourcef(v.source, AL_SEC_OFFSET, &seconds);
        }
        return true;
    }
    return false;
}

double OpenAlAudioBackend::deviceSeconds() const {
#ifndef GEARFUSE_AL_DEVICE_CLOCK
    return -1.0;
#else
    ALCdevice* device = alDevice(device_);
    // The clock is an optional extension, looked up at run time; -1 tells the caller that there is
    // none.
    if (device == nullptr || alcIsExtensionPresent(device, "ALC_SOFT_device_clock") != ALC_TRUE) {
        return -1.0;
    }
    auto getInteger64 =
        reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
    if (getInteger64 == nullptr) {
        return -1.0;
    }
    ALCint64SOFT nanoseconds = 0;
    getInteger64(device, ALC_DEVICE_CLOCK_SOFT, 1, &nanoseconds);
    // Nanoseconds to seconds: 1,500,000,000 becomes 1.5.
    return static_cast<double>(nanoseconds) / 1e9;
#endif
}

// Stands in for the device's clock, so that clips still end on time when there is no sound.
void OpenAlAudioBackend::update(float dt) {
    if (device_ != nullptr) {
        return;  // the device keeps time itself
    }
    for (auto& [id, v] : voices_) {
        // Looping voices never run out, so they are skipped and their position does not advance.
        if (!v.playing || v.clip == nullptr || v.loop) {
            continue;
        }
        // Pitch scales playback speed: at pitch 2 a 1 s clip reaches its end after 0.5 s of dt.
        v.position += dt * v.pitch;
        if (v.position >= v.clip->duration()) {
            v.playing = false;
        }
    }
}

}  // namespace gf
