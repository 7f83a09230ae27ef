// Audio: sources through the recording back end (play restarts, pause, gain from the mixer
// group, end of a clip), recipes synthesised from data, WAV data read or refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "host/ServiceFixtures.h"
#include "host/audio/AudioSource.h"
#include "host/audio/AudioSystem.h"
#include "host/audio/RecordingAudioBackend.h"
#include "host/scene/AudioClip.h"

namespace gf::test {
namespace {

using ::testing::HasSubstr;

// Plays AudioSource components on a ServiceHost and checks them from two sides: the audio system's
// event list and the voices and calls kept by the recording back end. Playback moves on as
// frames() steps the host, 1/60 s at a time by default, so frame counts stand for clip positions.
// The clips for those tests come from tone(), which holds zeroed samples at 1000 per second, so
// only their length matters. The recipe and WAV tests need no source: they build clips straight
// from JSON or bytes and look at the samples or the error.
std::shared_ptr<const AudioClip> tone(float seconds, const char* name = "beep") {
    return std::make_shared<AudioClip>(
        name, 1000, std::vector<float>(static_cast<std::size_t>(seconds * 1000)));
}

class Audio : public ::testing::Test, public ServiceHost {
  protected:
    // This and recorder() dereference without a check, so the fixture depends on
    // installBuiltinServices having put an AudioSystem with a recording back end on the host.
    AudioSystem& audio() { return *host.service<AudioSystem>(); }
    RecordingAudioBackend& recorder() { return *audio().recorder(); }
    AudioSource& source(std::shared_ptr<const AudioClip> clip) {
        auto& s = make("Speaker").addComponent<AudioSource>();
        s.clip = std::move(clip);
        return s;
    }
};

TEST_F(Audio, PlayingTwiceRestartsAndRecordsBothVolumes) {
    AudioSource& s = source(tone(1.0f, "pop"));
    s.volume = 0.74f;
    s.pitch = 1.02f;
    s.play();
    frames(30);  // half a second in
    ASSERT_TRUE(s.isPlaying());
    // The position is in clip time, so pitch scales it: 30 frames of 1/60 s at pitch 1.02 reach
    // 0.51 s.
    EXPECT_NEAR(recorder().position(1), 0.5f * 1.02f, 1e-3f);
    s.volume = 0.71f;
    s.pitch = 0.97f;
    s.play();
    EXPECT_NEAR(recorder().position(1), 0.0f, 1e-6f);  // from the start again

    const auto& events = audio().events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event, "play");
    EXPECT_EQ(events[0].clip, "pop");
    EXPECT_EQ(events[0].source, s.entity().id());
    // Each event keeps the values of its own play: this one still reads 0.74 although the source's
    // volume is 0.71 by now.
    EXPECT_FLOAT_EQ(events[0].volume, 0.74f);
    EXPECT_FLOAT_EQ(events[0].pitch, 1.02f);
    EXPECT_FLOAT_EQ(events[1].volume, 0.71f);
    EXPECT_FLOAT_EQ(events[1].pitch, 0.97f);
    ASSERT_EQ(recorder().calls().size(), 2u);
    EXPECT_EQ(recorder().voiceCount(), 1u);  // one voice per source, reused
    EXPECT_FLOAT_EQ(recorder().calls()[1].gain, 0.71f);
}

TEST_F(Audio, PauseSilencesUntilTheNextPlayAndClipsEnd) {
    AudioSource& s = source(tone(0.5f));
    s.play();
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    frames(10);
    EXPECT_FALSE(s.isPlaying());
    s.play();
    // 29 frames make about 0.483 s and two more about 0.517 s. Staying a frame clear of the exact
    // end on both sides keeps rounding of the summed steps from deciding the result.
    frames(29);
    EXPECT_TRUE(s.isPlaying());
    frames(2);  // past half a second: a clip that does not loop ends
    EXPECT_FALSE(s.isPlaying());

    s.loop = true;
    s.play();
    // 1.5 s, three times the length of the clip, so only looping can keep it playing.
    frames(90);
    EXPECT_TRUE(s.isPlaying());
    auto events = audio().takeEvents();
    // Play, pause, play, play: the clip running out by itself adds no event.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1].event, "pause");
    EXPECT_TRUE(audio().events().empty());
}

TEST_F(Audio, GainIsVolumeTimesTheGroupsAndFollowsChanges) {
    AudioSource& s = source(tone(2.0f));
    s.outputAudioMixerGroup = audio().mixerGroup("SFX");
    EXPECT_EQ(audio().mixerGroup("SFX"), s.outputAudioMixerGroup);  // one group per name
    s.outputAudioMixerGroup->setVolume(0.5f);
    s.volume = 0.8f;
    s.play();
    // 0.8 from the source times 0.5 from its group. The back end receives the finished product,
    // and gain() reports the same number.
    EXPECT_FLOAT_EQ(recorder().calls().back().gain, 0.4f);
    EXPECT_FLOAT_EQ(s.gain(), 0.4f);
    host.destroy(s.entity());
    // The voice count is read after one more frame, so the voice does not have to be gone by the
    // time destroy returns.
    frames(1);
    EXPECT_EQ(recorder().voiceCount(), 0u);  // the voice goes with its source
}

TEST_F(Audio, RecipesSynthesiseEveryKind) {
    LoadContext ctx{host, "inline", "", nullptr};
    auto clip = AudioClip::fromRecipe(
        nlohmann::json::parse(R"({"name": "chirp", "sampleRate": 8000, "layers": [
            {"kind": "tone", "wave": "square", "frequency": 400, "duration": 0.1},
            {"kind": "sweep", "from": 200, "to": 800, "duration": 0.2, "start": 0.05},
            {"kind": "noise", "duration": 0.05, "seed": 9, "volume": 0.5,
             "envelope": {"attack": 0, "decay": 0.01, "sustain": 0.2, "release": 0.02}}]})"),
        ctx);
    EXPECT_EQ(clip->name(), "chirp");
    EXPECT_EQ(clip->sampleRate(), 8000);
    EXPECT_FALSE(clip->made());                // checked now, mixed when first asked for
    // 0.25 s at 8000 samples per second gives 2000. This call also triggers the mix, so the made()
    // check for false has to stay before it.
    EXPECT_EQ(clip->samples().size(), 2000u);  // the sweep ends last, at 0.25 s
    EXPECT_TRUE(clip->made());
    float peak = 0.0f;
    for (float s : clip->samples()) {
        ASSERT_LE(std::abs(s), 1.0f);
        peak = std::max(peak, std::abs(s));
    }
    // The loop above sets the upper bound; this lower one catches a mix that came out silent or
    // far too quiet.
    EXPECT_GT(peak, 0.5f);
    // The same recipe gives the same samples (noise is seeded).
    auto again = AudioClip::fromRecipe(clip->recipe(), ctx);
    // Compared exactly, without a tolerance. The second clip is built from recipe(), so this also
    // shows that the stored recipe is complete enough to rebuild the sound.
    EXPECT_EQ(again->samples(), clip->samples());

    // The recipe has no "name" of its own, so the clip takes the one passed as the last argument.
    auto single = AudioClip::fromRecipe(
        nlohmann::json::parse(R"({"kind": "tone", "frequency": 100, "duration": 0.5})"), ctx,
        "hum");
    EXPECT_EQ(single->name(), "hum");
    EXPECT_NEAR(single->duration(), 0.5f, 1e-4f);

    // The clip-wide volume beside "layers" scales the mix; in the one-layer form "volume" is the
    // layer's own and applies once.
    auto peakOf = [&](const char* recipe) {
        auto c = AudioClip::fromRecipe(nlohmann::json::parse(recipe), ctx);
        float p = 0.0f;
        for (float s : c->samples()) {
            p = std::max(p, std::abs(s));
        }
        return p;
    };
    // Measured instead of written as a number, so the comparisons below hold whatever the default
    // layer volume is.
    const float full = peakOf(R"({"kind": "tone", "wave": "square", "duration": 0.1})");
    EXPECT_NEAR(peakOf(R"({"volume": 0.5, "layers": [
        {"kind": "tone", "wave": "square", "duration": 0.1}]})"),
                full * 0.5f, 1e-3f);
    // Were the volume applied both to the layer and to the whole clip, the peak would be a quarter
    // of full, not half.
    EXPECT_NEAR(peakOf(R"({"kind": "tone", "wave": "square", "duration": 0.1, "volume": 0.5})"),
                full * 0.5f, 1e-3f);
}

TEST_F(Audio, BadRecipesAreRefusedWithTheirPath) {
    struct Case {
        const char* recipe;
        const char* message;
    };
    // The messages are fragments to look for, not whole texts. The envelope case expects
    // "layers[0].envelope.attack", which shows that a nested value is reported with its full path.
    const Case cases[] = {
        {R"({"kind": "chime"})", "inline: kind: expected \"tone\", \"sweep\" or \"noise\""},
        {R"({"kind": "tone", "duration": 600})", "duration: expected a number from"},
        {R"({"kind": "tone", "frequency": 30000})", "frequency: expected a number from 0"},
        {R"({"layers": [{"kind": "tone", "envelope": {"attack": -1}}]})",
         "layers[0].envelope.attack"},
        {R"({"layers": []})", "layers: expected a non-empty list"},
        {R"({"kind": "tone", "pitch": 2})", "pitch: expected one of name"},
        {R"({"sampleRate": 100, "kind": "tone"})", "sampleRate: expected a sample rate"},
        {R"({"duration": 0.2})", "expected a sound layer with \"kind\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipe);
        LoadContext ctx{host, "inline", "", nullptr};
        try {
            AudioClip::fromRecipe(nlohmann::json::parse(c.recipe), ctx);
            // Reached only if no exception was thrown. It records a failure without leaving the
            // loop, so the remaining recipes are still tried.
            ADD_FAILURE() << "accepted";
        } catch (const LoadError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
}

// Builds a WAV file in memory: a 44-byte header followed by the data, with numbers stored low byte
// first. A non-zero claimed replaces only the size in the data chunk, so the header can promise
// more bytes than follow.
std::vector<std::uint8_t> wav(std::uint16_t channels, std::uint16_t bits,
                              const std::vector<std::uint8_t>& data, std::uint32_t claimed = 0) {
    std::vector<std::uint8_t> out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    // Copies exactly four characters and no terminator, which is why "fmt " carries its trailing
    // space.
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    // The bytes after this field: 4 for "WAVE", 24 for the format chunk with its tag and size, 8
    // for the data tag and size, then the data.
    u32(36 + static_cast<std::uint32_t>(data.size()));
    tag("WAVE");
    tag("fmt ");
    u32(16);
    // Format 1 is uncompressed PCM.
    u16(1);
    u16(channels);
    u32(8000);
    // Bytes per second, then bytes per frame: 16-bit stereo gives 32000 and 4.
    u32(8000u * channels * bits / 8);
    u16(static_cast<std::uint16_t>(channels * bits / 8));
    u16(bits);
    tag("data");
    u32(claimed != 0 ? claimed : static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

TEST(WavData, ReadsPcmAndMixesDown) {
    std::string error;
    // Two 16-bit stereo frames: (max, 0) and (min, min).
    auto clip =
        AudioClip::fromWav("w", wav(2, 16, {0xFF, 0x7F, 0, 0, 0x00, 0x80, 0x00, 0x80}), error);
    ASSERT_NE(clip, nullptr) << error;
    ASSERT_EQ(clip->samples().size(), 2u);
    // The channels are averaged: 32767/32768 and 0 give just under 0.5. In the second frame both
    // are -32768, which gives -1.
    EXPECT_NEAR(clip->samples()[0], 0.5f, 1e-3f);
    EXPECT_NEAR(clip->samples()[1], -1.0f, 1e-3f);
    EXPECT_EQ(clip->sampleRate(), 8000);
    auto eight = AudioClip::fromWav("w", wav(1, 8, {128, 255, 0}), error);
    ASSERT_NE(eight, nullptr) << error;
    // 8-bit samples are unsigned with 128 as silence, so 255 becomes (255 - 128) / 128.
    EXPECT_NEAR(eight->samples()[1], 127.0f / 128.0f, 1e-4f);
}

TEST(WavData, DamagedFilesAreRefused) {
    std::string error;
    EXPECT_EQ(AudioClip::fromWav("w", {}, error), nullptr);
    // The header claims 1000000 bytes of data where two follow.
    EXPECT_EQ(AudioClip::fromWav("w", wav(1, 16, {0, 0}, 1000000), error), nullptr);
    EXPECT_THAT(error, HasSubstr("past the end"));
    EXPECT_EQ(AudioClip::fromWav("w", wav(1, 12, {0, 0}), error), nullptr);
    EXPECT_THAT(error, HasSubstr("unsupported"));
    EXPECT_EQ(AudioClip::fromWav("w", wav(0, 16, {0, 0}), error), nullptr);
    auto truncated = wav(1, 16, {1, 2, 3, 4});
    // Cuts the 48-byte file inside the format chunk, whose body runs from byte 20 to 35, so the
    // data chunk is missing altogether.
    truncated.resize(30);
    EXPECT_EQ(AudioClip::fromWav("w", truncated, error), nullptr);
}

}  // namespace
}  // namespace gf::test
