// Sound clips: recipe synthesis (tones, sweeps, noise bursts with envelopes) and WAV reading.
// Index: recipe records and limits; synthesis; WAV parsing; the field kind.
#include "host/scene/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "host/core/RecordReader.h"
#include "host/scene/AssetCache.h"

namespace gf {

namespace {

// Limits keep any recipe file from asking for unbounded memory.
constexpr float kMaxSeconds = 30.0f;
// Together with the 30-second limit these bound a recipe's mix buffer: 30 s at 96000 is about
// 2,880,000 floats, some 11.5 MB.
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 96000;

struct Envelope {
    float attack = 0.005f;
    float decay = 0.0f;
    float sustain = 1.0f;
    float release = 0.01f;

    // Gain at `t` seconds into a layer of `length` seconds. With attack 0.005, decay 0.04, sustain
    // 0.5, release 0.05 and length 0.12: t = 0.0025 gives 0.5, t = 0.025 gives 0.75 (halfway down
    // to sustain), and t = 0.095 gives 0.5 * 0.025 / 0.05 = 0.25.
    float at(float t, float length) const {
        float g = sustain;
        // A zero attack or decay makes its own test false, so neither division below ever sees a
        // zero divisor.
        if (t < attack) {
            g = t / attack;
        } else if (t < attack + decay) {
            g = 1.0f - (1.0f - sustain) * (t - attack) / decay;
        }
        // The release is counted back from the layer's end, inside its length, and multiplies
        // whatever gain holds there; a layer shorter than its attack still fades out.
        float untilEnd = length - t;
        if (release > 0.0f && untilEnd < release) {
            g *= std::max(untilEnd, 0.0f) / release;
        }
        return std::clamp(g, 0.0f, 1.0f);
    }
};

struct Layer {
    std::string kind = "tone";
    std::string wave = "sine";
    float frequency = 440.0f;
    float from = 440.0f;
    float to = 440.0f;
    float duration = 0.2f;
    float start = 0.0f;
    float volume = 1.0f;
    int seed = 1;
    Envelope envelope;
};

// Checks a value only if its key is present, so a default is never blamed on the user. The negated
// test also rejects NaN, which `v < lo || v > hi` would let through.
void checkRange(RecordReader& r, const char* key, float v, float lo, float hi) {
    if (r.has(key) && !(v >= lo && v <= hi)) {
        r.fail(key,
               "a number from " + nlohmann::json(lo).dump() + " to " + nlohmann::json(hi).dump());
    }
}

Envelope readEnvelope(const nlohmann::json& j, LoadContext& ctx) {
    RecordReader r(j, ctx, "an envelope", {"attack", "decay", "sustain", "release"});
    Envelope e;
    r.get("attack", e.attack);
    r.get("decay", e.decay);
    r.get("sustain", e.sustain);
    r.get("release", e.release);
    checkRange(r, "attack", e.attack, 0.0f, kMaxSeconds);
    checkRange(r, "decay", e.decay, 0.0f, kMaxSeconds);
    checkRange(r, "sustain", e.sustain, 0.0f, 1.0f);
    checkRange(r, "release", e.release, 0.0f, kMaxSeconds);
    return e;
}

// One list for the keys the top-level and layer readers accept, the mix-up check and the copy of
// the one-layer form. A key added here also has to be read in readLayer or layerAt to have an
// effect.
#define GF_LAYER_KEYS \
    "kind", "wave", "frequency", "from", "to", "duration", "start", "volume", "seed", "envelope"

// Reads everything but the envelope, which layerAt adds afterwards. `rate` must already be
// checked, since it sets the frequency limit.
Layer readLayer(RecordReader& r, int rate) {
    Layer l;
    r.require("kind", l.kind);
    if (l.kind != "tone" && l.kind != "sweep" && l.kind != "noise") {
        r.fail("kind", "\"tone\", \"sweep\" or \"noise\"");
    }
    r.get("wave", l.wave);
    if (l.wave != "sine" && l.wave != "square" && l.wave != "triangle" && l.wave != "saw") {
        r.fail("wave", "\"sine\", \"square\", \"triangle\" or \"saw\"");
    }
    r.get("frequency", l.frequency);
    // Set before "from" and "to" are read, so a sweep that leaves one out uses "frequency" for
    // that end: {"frequency": 660, "to": 220} runs from 660 to 220.
    l.from = l.to = l.frequency;
    r.get("from", l.from);
    r.get("to", l.to);
    r.get("duration", l.duration);
    r.get("start", l.start);
    r.get("volume", l.volume);
    r.get("seed", l.seed);
    // Half the sample rate is the highest frequency the samples can carry; at 22050 the limit is
    // 11025 Hz.
    float nyquist = static_cast<float>(rate) / 2.0f;
    checkRange(r, "frequency", l.frequency, 0.0f, nyquist);
    checkRange(r, "from", l.from, 0.0f, nyquist);
    checkRange(r, "to", l.to, 0.0f, nyquist);
    // The lower bound keeps the sweep's division by duration defined, and still gives one sample
    // at the lowest rate (0.0001 * 8000 = 0.8, rounded to 1).
    checkRange(r, "duration", l.duration, 1e-4f, kMaxSeconds);
    checkRange(r, "start", l.start, 0.0f, kMaxSeconds);
    checkRange(r, "volume", l.volume, 0.0f, 4.0f);
    return l;
}

enum class Wave { sine, square, triangle, saw };

Wave waveNamed(const std::string& wave) {
    if (wave == "square") {
        return Wave::square;
    }
    if (wave == "triangle") {
        return Wave::triangle;
    }
    return wave == "saw" ? Wave::saw : Wave::sine;
}

float waveAt(Wave wave, double phase) {  // phase in cycles
    // Keeps only the fraction of the cycle, 0 up to 1. The triangle then goes -1, 0, 1, 0 at p =
    // 0, 0.25, 0.5, 0.75, the saw climbs from -1 towards 1, and the sine starts at 0.
    double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::square:
            return p < 0.5 ? 1.0f : -1.0f;
        case Wave::triangle:
            return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
        case Wave::saw:
            return static_cast<float>(2.0 * p - 1.0);
        case Wave::sine:
            break;
    }
    return static_cast<float>(std::sin(2.0 * std::numbers::pi * p));
}

// Adds one layer into the mix, growing `out` with silence when the layer ends beyond it, so layers
// may overlap or leave gaps and the clip is as long as its latest end. Nothing is clipped here.
void render(const Layer& l, int rate, std::vector<float>& out) {
    std::size_t first = static_cast<std::size_t>(std::lround(l.start * rate));
    std::size_t count = static_cast<std::size_t>(std::lround(l.duration * rate));
    if (out.size() < first + count) {
        out.resize(first + count, 0.0f);
    }
    // The layer's names resolved once, not for every sample.
    const bool noisy = l.kind == "noise";
    const bool sweep = l.kind == "sweep";
    const Wave wave = waveNamed(l.wave);
    double phase = 0.0;
    // Seed and generator work in unsigned 32-bit arithmetic, where overflow wraps by definition,
    // so the same seed gives the same noise on every run.
    std::uint32_t noise = static_cast<std::uint32_t>(l.seed) * 2654435761u + 1u;
    for (std::size_t i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(rate);
        float s = 0.0f;
        if (noisy) {
            noise = noise * 1664525u + 1013904223u;
            // The top 24 bits fit a float exactly; they are scaled to 0..1 and then to -1..1, with
            // 1 itself never reached.
            s = static_cast<float>(noise >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
        } else {
            double f = sweep ? l.from + (l.to - l.from) * (t / l.duration) : l.frequency;
            s = waveAt(wave, phase);
            // The phase is summed step by step instead of computed as f * t, so a sweep's changing
            // frequency bends the wave without jumps. From 900 to 300 over 0.2 s, f is 600 at t =
            // 0.1.
            phase += f / rate;
        }
        out[first + i] += s * l.volume * l.envelope.at(t, l.duration);
    }
}

// ---- WAV ----

std::uint32_t le32(const std::uint8_t* p) {
    // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or
    // more would not fit after `<< 24`. Building the value from bytes also makes the result
    // independent of the machine's byte order and alignment.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// One sample as a float, for the format and bit depth pairs that fromWav lets through; other pairs
// would be misread, since the last case takes the sample as 32-bit.
float sampleAt(const std::uint8_t* p, int format, int bits) {
    if (format == 3) {
        float f = 0.0f;
        std::uint32_t u = le32(p);
        std::memcpy(&f, &u, sizeof f);
        // A float file may hold NaN or infinity; one such sample would spoil the channel average,
        // so it becomes silence.
        return std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
    }
    switch (bits) {
        case 8:
            // 8-bit WAV samples are unsigned with silence at 128; the wider ones are signed.
            return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
        case 16:
            return static_cast<float>(static_cast<std::int16_t>(le16(p))) / 32768.0f;
        case 24: {
            // The three bytes go into the top of the word so that the sample's sign bit becomes
            // the word's. Bytes FF FF FF give 0xFFFFFF00 = -256, and dividing by 256 is exact: -1.
            std::int32_t v = static_cast<std::int32_t>((static_cast<std::uint32_t>(p[0]) << 8) |
                                                       (static_cast<std::uint32_t>(p[1]) << 16) |
                                                       (static_cast<std::uint32_t>(p[2]) << 24));
            return static_cast<float>(v / 256) / 8388608.0f;
        }
        default:
            return static_cast<float>(static_cast<std::int32_t>(le32(p))) / 2147483648.0f;
    }
}

}  // namespace

// The rate is raised to at least 1 so that duration() never divides by zero.
AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(std::max(sampleRate, 1)), samples_(std::move(samples)) {}

AudioClip::AudioClip(std::string name, int sampleRate, std::function<std::vector<float>()> make)
    : name_(std::move(name)), sampleRate_(std::max(sampleRate, 1)), make_(std::move(make)) {}

// Makes the samples at most once, even if several threads ask together; the others wait. If
// `make_` throws, the flag stays unset and the next call tries again. Clearing `make_` frees the
// captured layers and turns made() true.
const std::vector<float>& AudioClip::samples() const {
    std::call_once(making_, [this] {
        if (make_) {
            samples_ = make_();
            make_ = nullptr;
        }
    });
    return samples_;
}

// Needs the sample count, so the first call on a recipe clip synthesises the whole clip.
float AudioClip::duration() const {
    return static_cast<float>(samples().size()) / static_cast<float>(sampleRate_);
}

// The clamp comes before the conversion because a clip built directly from samples may exceed the
// range. 1.0 becomes 32767 and -1.0 becomes -32767.
std::vector<std::int16_t> AudioClip::pcm16() const {
    const std::vector<float>& in = samples();
    std::vector<std::int16_t> out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(in[i], -1.0f, 1.0f) * 32767.0f));
    }
    return out;
}

std::shared_ptr<AudioClip> AudioClip::fromRecipe(const nlohmann::json& recipe, LoadContext& ctx,
                                                 const std::string& defaultName) {
    RecordReader top(recipe, ctx, "a sound recipe",
                     {"name", "sampleRate", "volume", "layers", GF_LAYER_KEYS});
    std::string name = defaultName;
    int rate = 22050;
    float volume = 1.0f;
    top.get("name", name);
    top.get("sampleRate", rate);
    top.get("volume", volume);
    // Checked before any layer is read, because the layers' frequency limits are derived from this
    // rate.
    if (!(rate >= kMinRate && rate <= kMaxRate)) {
        top.fail("sampleRate", "a sample rate from 8000 to 96000");
    }
    checkRange(top, "volume", volume, 0.0f, 4.0f);

    auto layerAt = [&](const nlohmann::json& j) {
        RecordReader r(j, ctx, "a sound layer", {GF_LAYER_KEYS});
        Layer l = readLayer(r, rate);
        if (r.has("envelope")) {
            ctx.at(RecordReader::member(ctx, "envelope"),
                   [&] { l.envelope = readEnvelope(j["envelope"], ctx); });
        }
        if (l.start + l.duration > kMaxSeconds) {
            r.fail("duration", "a layer that ends within 30 seconds");
        }
        return l;
    };
    std::vector<Layer> layers;
    if (top.has("layers")) {
        // "volume" beside "layers" is the whole clip's volume; every other layer key there is
        // a mix-up of the two forms.
        for (const char* k : {GF_LAYER_KEYS}) {
            // Compared as string_view so that the text is compared and not the two pointers.
            if (top.has(k) && std::string_view(k) != "volume") {
                top.fail(k, "\"layers\" or the keys of one layer, not both");
            }
        }
        const auto& list = recipe["layers"];
        ctx.at(RecordReader::member(ctx, "layers"), [&] {
            if (!list.is_array() || list.empty()) {
                ctx.fail("a non-empty list of sound layers", list);
            }
            for (std::size_t i = 0; i < list.size(); ++i) {
                ctx.at("[" + std::to_string(i) + "]", [&] { layers.push_back(layerAt(list[i])); });
            }
        });
    } else {
        // The one-layer form is copied into an object with the layer keys alone, leaving out
        // "name" and "sampleRate", so both forms go through layerAt.
        nlohmann::json layer = nlohmann::json::object();
        for (const char* k : {GF_LAYER_KEYS}) {
            if (recipe.contains(k)) {
                layer[k] = recipe[k];
            }
        }
        layers.push_back(layerAt(layer));
        volume = 1.0f;  // in the one-layer form "volume" is the layer's, applied once
    }
    // Runs after this function has returned, so it owns its layers and copies rate and volume.
    // Clipping comes last, after the clip's volume: two layers at 0.8 sum to 1.6, and volume 0.5
    // brings that to an unclipped 0.8.
    auto mix = [layers = std::move(layers), rate, volume] {
        std::vector<float> samples;
        for (const Layer& l : layers) {
            render(l, rate, samples);
        }
        for (float& s : samples) {
            s = std::clamp(s * volume, -1.0f, 1.0f);
        }
        return samples;
    };
    auto clip = std::make_shared<AudioClip>(name, rate,
                                            std::function<std::vector<float>()>(std::move(mix)));
    // Kept as it was read, so that the field writer can give an inline recipe back.
    clip->recipe_ = recipe;
    return clip;
}

// Walks all chunks first and decodes afterwards, so the format and data chunks may come in either
// order, and unknown chunks are skipped. `error` is written only on failure.
std::shared_ptr<AudioClip> AudioClip::fromWav(const std::string& name,
                                              const std::vector<std::uint8_t>& bytes,
                                              std::string& error) {
    const std::uint8_t* d = bytes.data();
    std::size_t n = bytes.size();
    if (n < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return nullptr;
    }
    int format = 0;
    int channels = 0;
    std::uint32_t rate = 0;
    int bits = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    std::size_t pos = 12;
    while (pos + 8 <= n) {
        std::uint32_t size = le32(d + pos + 4);
        std::size_t body = pos + 8;
        // `body` is at most `n` here, so the subtraction cannot wrap; comparing body + size with n
        // could overflow where size_t has 32 bits.
        if (size > n - body) {
            error = "chunk runs past the end of the file";
            return nullptr;
        }
        if (std::memcmp(d + pos, "fmt ", 4) == 0) {
            if (size < 16) {
                error = "format chunk too short";
                return nullptr;
            }
            format = le16(d + body);
            channels = le16(d + body + 2);
            rate = le32(d + body + 4);
            bits = le16(d + body + 14);
            // The sub-format lies at offset 24, so the chunk must have at least 26 bytes before it
            // is read.
            if (format == 0xFFFE && size >= 26) {
                format = le16(d + body + 24);  // extensible: the sub-format's first two bytes
            }
        } else if (std::memcmp(d + pos, "data", 4) == 0) {
            data = d + body;
            dataSize = size;
        }
        // Chunks start at even offsets: one of 5 bytes is followed by a padding byte, so the step
        // is 6. Stepping past the end just ends the loop.
        pos = body + size + (size & 1u);
    }
    bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    bool flt = format == 3 && bits == 32;
    // Also catches a file without a format chunk, where format is still 0. Past this point bits /
    // 8 is 1 to 4, and with the channel check below frameBytes cannot be zero.
    if (!pcm && !flt) {
        error = "unsupported sample format (PCM 8/16/24/32-bit or 32-bit float only)";
        return nullptr;
    }
    if (channels < 1 || channels > 16 || rate < 1000 || rate > 384000) {
        error = "bad channel count or sample rate";
        return nullptr;
    }
    if (data == nullptr) {
        error = "no data chunk";
        return nullptr;
    }
    std::size_t frameBytes =
        static_cast<std::size_t>(channels) * static_cast<std::size_t>(bits / 8);
    // Rounds down, so an incomplete frame at the end is dropped; an empty data chunk gives a clip
    // without samples.
    std::size_t frames = dataSize / frameBytes;
    // Four times the recipe limit, 120 seconds: 5,292,000 frames at 44100. Tested before the
    // sample buffer is allocated.
    if (frames > static_cast<std::size_t>(kMaxSeconds * static_cast<float>(rate)) * 4) {
        error = "longer than two minutes";
        return nullptr;
    }
    std::vector<float> samples(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c) {
            sum += sampleAt(data + f * frameBytes + static_cast<std::size_t>(c) * (bits / 8),
                            format, bits);
        }
        // The average, not the sum, keeps the mono sample within -1..1: stereo 1.0 and 0.0 give
        // 0.5.
        samples[f] = sum / static_cast<float>(channels);
    }
    return std::make_shared<AudioClip>(name, static_cast<int>(rate), std::move(samples));
}

void FieldCodec<AudioClipRef>::read(const nlohmann::json& j, AudioClipRef& v, LoadContext& ctx) {
    if (j.is_null()) {
        v = nullptr;
    } else if (j.is_string()) {
        v = AssetCache::audioClipFor(ctx, j.get<std::string>());
    } else if (j.is_object()) {
        v = AudioClip::fromRecipe(j, ctx);
    } else {
        ctx.fail(kind(), j);
    }
}

// The path wins over the recipe, so a clip loaded from a file is written as its path and not
// expanded. A clip with neither can only be written as its name.
nlohmann::json FieldCodec<AudioClipRef>::write(const AudioClipRef& v) {
    if (!v) {
        return nullptr;
    }
    if (!v->source().empty()) {
        return v->source();
    }
    return v->recipe().is_null() ? nlohmann::json(v->name()) : v->recipe();
}

#undef GF_LAYER_KEYS

}  // namespace gf
