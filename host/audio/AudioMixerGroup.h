// AudioMixerGroup: a named output group with a volume; a source's gain is its own volume times
// its group's. Groups are found by name in the AudioSystem (made on first mention). A field
// names one by text, or by an object that also sets its volume: {"name": "SFX", "volume": 0.8}.
#pragma once

#include <memory>
#include <string>

#include "host/core/FieldCodec.h"
#include "host/core/FieldCopy.h"

namespace gf {

class AudioMixerGroup {
  public:
    explicit AudioMixerGroup(std::string name, float volume = 1.0f)
        : name_(std::move(name)), volume_(volume) {}

    const std::string& name() const { return name_; }
    float volume() const { return volume_; }
    void setVolume(float v) { volume_ = v; }

  private:
    std::string name_;
    float volume_;
};

using AudioMixerGroupRef = std::shared_ptr<AudioMixerGroup>;

template <>
struct FieldCodec<AudioMixerGroupRef> {
    static const char* kind() { return "mixer group name, {name, volume} or null"; }
    static void read(const nlohmann::json& j, AudioMixerGroupRef& v, LoadContext& ctx);
    static nlohmann::json write(const AudioMixerGroupRef& v);
};
// A read may set the run's shared group's volume: read again for every copy.
template <>
struct FieldCopy<AudioMixerGroupRef> {
    static constexpr bool kCopyable = false;
    static void assign(AudioMixerGroupRef& dst, const AudioMixerGroupRef& kept, const CopyMap&) {
        dst = kept;
    }
};

}  // namespace gf
