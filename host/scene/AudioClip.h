// AudioClip: mono samples (floats in -1..1) at a sample rate, synthesised from a recipe or read
// from a WAV file. A recipe is JSON, in a file "sounds/x.json" or inline:
//     {"name": "pop", "sampleRate": 22050, "volume": 1,
//      "layers": [{"kind": "tone", "wave": "sine", "frequency": 660, "duration": 0.12,
//                  "envelope": {"attack": 0.005, "decay": 0.04, "sustain": 0.5, "release": 0.05}},
//                 {"kind": "sweep", "from": 900, "to": 300, "duration": 0.2, "start": 0.02},
//                 {"kind": "noise", "duration": 0.05, "volume": 0.3, "seed": 7}]}
// A single layer may stand at the top level instead of "layers". Kinds: "tone" (frequency),
// "sweep" (from -> to, linear in frequency), "noise" (white, seeded); waves: sine, square,
// triangle, saw. The envelope shapes each layer; layers are mixed and clipped to -1..1.
// A recipe is checked when it is read, and its samples are made the first time they are asked
// for: the music alone is most of the start's sound work, and nothing plays before a tap.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/core/FieldCodec.h"

namespace gf {

class AudioClip {
  public:
    AudioClip(std::string name, int sampleRate, std::vector<float> samples);
    // Samples that `make` returns when they are first asked for.
    AudioClip(std::string name, int sampleRate, std::function<std::vector<float>()> make);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    const std::vector<float>& samples() const;
    bool made() const { return !make_; }  // whether the samples exist yet
    float duration() const;
    std::vector<std::int16_t> pcm16() const;  // for back ends that take 16-bit samples

    // Where it came from: a file below the assets folder, or the inline recipe.
    const std::string& source() const { return source_; }
    const nlohmann::json& recipe() const { return recipe_; }

    // Synthesises a recipe; wrong values fail through ctx.
    static std::shared_ptr<AudioClip> fromRecipe(const nlohmann::json& recipe, LoadContext& ctx,
                                                 const std::string& defaultName = "clip");
    // Reads a RIFF WAVE file's bytes (PCM 8/16/24/32-bit or 32-bit float, any channel count,
    // mixed down to mono); nullptr and `error` when the data is not such a file.
    static std::shared_ptr<AudioClip> fromWav(const std::string& name,
                                              const std::vector<std::uint8_t>& bytes,
                                              std::string& error);

    void setSource(std::string source) { source_ = std::move(source); }

  private:
    std::string name_;
    int sampleRate_;
    mutable std::function<std::vector<float>()> make_;
    mutable std::once_flag making_;
    mutable std::vector<float> samples_;
    std::string source_;
    nlohmann::json recipe_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

// A sound clip field: a path ("sounds/pop.json" recipe or "sounds/pop.wav"), an inline recipe
// object, or null. Dumps show the path, or the inline recipe.
template <>
struct FieldCodec<AudioClipRef> {
    static const char* kind() { return "sound path (.json or .wav), recipe object or null"; }
    static void read(const nlohmann::json& j, AudioClipRef& v, LoadContext& ctx);
    static nlohmann::json write(const AudioClipRef& v);
};

}  // namespace gf
