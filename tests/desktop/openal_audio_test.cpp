// The OpenAL voices: play from the start, pause and stop on a (null) device, and the silent
// fallback when no device opens: one warning, and clips that still end when they would have.
// Each case runs in a child process of its own, since OpenAL reads its driver list once.
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/core/Log.h"
#include "host/scene/AudioClip.h"
#include "platform/desktop/OpenAlAudioBackend.h"

namespace gf {
namespace {

std::shared_ptr<const AudioClip> halfSecondClip() {
    return std::make_shared<AudioClip>("beep", 1000, std::vector<float>(500, 0.25f));
}

int warningsAbout(const LogCapture& capture, const char* text) {
    int n = 0;
    for (const std::string& line : capture.lines()) {
        n += line.find(text) != std::string::npos ? 1 : 0;
    }
    return n;
}

#define CHILD_CHECK(condition)                                \
    do {                                                      \
        if (!(condition)) {                                   \
            std::fprintf(stderr, "failed: %s\n", #condition); \
            std::exit(1);                                     \
        }                                                     \
    } while (0)

class OpenAlAudio : public ::testing::Test {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(OpenAlAudio, VoicesPlayFromTheStartPauseAndStop) {
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "null", 1);
            Log log;
            log.setEcho(false);
            OpenAlAudioBackend audio(log);
            CHILD_CHECK(!audio.silent());
            auto voice = audio.createVoice();
            CHILD_CHECK(!audio.isPlaying(voice));
            audio.play(voice);  // no clip yet: nothing to play
            CHILD_CHECK(!audio.isPlaying(voice));
            audio.setClip(voice, halfSecondClip());
            audio.setLoop(voice, true);
            audio.setGain(voice, 0.5f);
            audio.setPitch(voice, 0.0f);  // refused by OpenAL as such; kept just above zero
            audio.play(voice);
            CHILD_CHECK(audio.isPlaying(voice));
            audio.pause(voice);
            CHILD_CHECK(!audio.isPlaying(voice));
            audio.play(voice);
            CHILD_CHECK(audio.isPlaying(voice));
            audio.stop(voice);
            CHILD_CHECK(!audio.isPlaying(voice));
            audio.destroyVoice(voice);
            CHILD_CHECK(!audio.isPlaying(voice));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(OpenAlAudio, WithoutADeviceItWarnsOnceAndKeepsTime) {
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            Log log;
            log.setEcho(false);
            LogCapture capture(log);
            OpenAlAudioBackend audio(log);
            CHILD_CHECK(audio.silent());
            auto once = audio.createVoice();
            auto looped = audio.createVoice();
            auto fast = audio.createVoice();
            for (auto v : {once, looped, fast}) {
                audio.setClip(v, halfSecondClip());
            }
            audio.setLoop(looped, true);
            audio.setPitch(fast, 2.0f);
            for (auto v : {once, looped, fast}) {
                audio.play(v);
            }
            audio.update(0.3f);
            CHILD_CHECK(audio.isPlaying(once) && audio.isPlaying(looped) && !audio.isPlaying(fast));
            audio.update(0.3f);
            CHILD_CHECK(!audio.isPlaying(once) && audio.isPlaying(looped));
            audio.play(once);  // from the start again
            audio.update(0.3f);
            CHILD_CHECK(audio.isPlaying(once));
            audio.pause(once);
            audio.update(1.0f);
            CHILD_CHECK(!audio.isPlaying(once));
            CHILD_CHECK(warningsAbout(capture, "no audio device") == 1);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace gf
