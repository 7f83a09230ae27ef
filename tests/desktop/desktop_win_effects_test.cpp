// A win in the first level, played in the window from the menu as a player would: the pop is
// heard (OpenAL's wave back end records what the device plays, sox measures it) and the burst is
// seen where the burst entity projects. The menu brings the sound manager and the burst along.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DesktopRun.h"
#include "TimedRun.h"

namespace gf::desktoptest {
namespace {

// Pixels of `c` in the square of half-width `r` around `at`, and where they lie on average.
struct Patch {
    int count = 0;
    Vec2 centre{0.0f};
};

Patch patchNear(const RgbaImage& image, Vec2 at, int r, Color c, float tolerance) {
    Patch p;
    for (int y = static_cast<int>(at.y) - r; y < static_cast<int>(at.y) + r; ++y) {
        for (int x = static_cast<int>(at.x) - r; x < static_cast<int>(at.x) + r; ++x) {
            if (x >= 0 && y >= 0 && x < image.width && y < image.height &&
                near(pixel(image, Vec2(x, y)), c, tolerance)) {
                ++p.count;
                p.centre += Vec2(x, y);
            }
        }
    }
    if (p.count > 0) {
        p.centre /= static_cast<float>(p.count);
    }
    return p;
}

Color burstColour() {
    std::ifstream in(GEARFUSE_SOURCE_DIR "/assets/templates/particle_burst.json");
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    for (const auto& c : j.value("components", nlohmann::json::array())) {
        if (c.value("type", "") == "ParticleSystem") {
            const auto& s = c["startColor"];
            return Color(s[0].get<float>(), s[1].get<float>(), s[2].get<float>(), 1.0f);
        }
    }
    ADD_FAILURE() << "no particle system in the burst template";
    return Color(0.0f);
}

TEST(WinEffects, AWinInTheFirstLevelIsHeardAndShowsTheBurst) {
    if (!haveXvfb() || !haveSox()) {
        GTEST_SKIP() << "needs xvfb-run and sox";
    }
    std::string dir = scratchDir("win-effects");
    std::string wav = dir + "/played.wav";
    writeFile(dir + "/openal.conf",
              "[general]\nchannels=mono\nsample-type=int16\n[wave]\nfile=" + wav + "\n");
    Script script;
    script.playFirstLevelAndAttack()
        .probe("WinBurst")
        .screenshot(dir + "/battle.png")
        .waitFor("WinBurst", "ParticleSystem", "isPlaying", true, 900)
        .probe("WinBurst")  // the frame of the win: the pop starts now
        .frames(2)
        .screenshot(dir + "/burst.png")
        .frames(240);  // the pop's tail: frames may run much faster than the clock
    script.write(dir + "/script.jsonl");
    // Frames of 1/30 s keep the run short; the battle plays out the same way.
    TimedRun run = runTimed("ALSOFT_DRIVERS=wave ALSOFT_CONF='" + dir + "/openal.conf'",
                            "--dt 0.0333333 --script " + dir + "/script.jsonl");
    ASSERT_EQ(run.status, 0) << run.output();

    // Heard: the capture starts when the device opens; the probe at the win dates the pop.
    double opened = run.timeOf("audio: OpenAL device");
    std::vector<nlohmann::json> bursts = run.probes("WinBurst");
    ASSERT_GE(opened, 0.0) << "the wave device did not open:\n" << run.output();
    ASSERT_EQ(bursts.size(), 2u) << run.output();
    double won = bursts[1]["seconds"].get<double>() - opened;
    SoxStat whole = soxStat(wav);
    ASSERT_TRUE(whole.ok) << whole.text;
    EXPECT_GT(whole.rms, 0.001) << "the capture is silent";
    ASSERT_GT(whole.length, won + 1.0) << "the capture ends before the pop is over";
    // The menu's music plays all along (from the attack to just before the win: nothing else);
    // the pop must stand out of it.
    double musicFrom = bursts[0]["seconds"].get<double>() - opened;
    // The pop starts in the frame before the probe's line: leave room for a slow frame.
    SoxStat music = soxStat(wav, musicFrom, won - 0.75 - musicFrom);
    SoxStat pop = soxStat(wav, won - 0.5, 1.5);
    ASSERT_TRUE(music.ok && pop.ok) << music.text << pop.text;
    EXPECT_GT(pop.maximum, 0.25) << "the win is not clearly audible";
    EXPECT_GT(pop.maximum, 2.5 * music.maximum)
        << "the win is no louder than the music: " << pop.maximum << " vs " << music.maximum;

    // Seen: the burst's colour around the point the burst entity projects to, absent before.
    Vec2 at(bursts[1]["screen"][0].get<float>(), bursts[1]["screen"][1].get<float>());
    Color colour = burstColour();
    Patch before = patchNear(loadPng(dir + "/battle.png"), at, 160, colour, 0.12f);
    Patch after = patchNear(loadPng(dir + "/burst.png"), at, 160, colour, 0.12f);
    EXPECT_LT(before.count, 100) << "the burst colour is there before the win";
    EXPECT_GT(after.count, 1000) << "no burst is seen at the win";
    EXPECT_NEAR(after.centre.x, at.x, 60.0f);
    EXPECT_NEAR(after.centre.y, at.y, 60.0f);
    if (!::testing::Test::HasFailure()) {
        std::filesystem::remove_all(dir);  // kept when something failed, to look at
    }
}

}  // namespace
}  // namespace gf::desktoptest
