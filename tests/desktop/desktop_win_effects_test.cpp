// A win in the first level, played in the window from the menu as a player would: the pop is
// heard (OpenAL's wave back end records what the device plays, sox measures it) and the burst is
// seen where the burst entity projects. The menu brings the sound manager and the burst along.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DesktopRun.h"
#include "TestPaths.h"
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
    std::ifstream in(gf::test::sourceDir() + "/assets/templates/particle_burst.json");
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
        GTEST_SKIP() << "needs Xvfb and sox";
    }
    std::string dir = scratchDir("win-effects");
    std::string wav = dir + "/played.wav";
    writeFile(dir + "/openal.conf",
              "[general]\nchannels=mono\nsample-type=int16\n[wave]\nfile=" + wav + "\n");
    Script script;
    // The music alone for a while first: from the attack on, every hit is heard over it.
    script.frames(3)
        .press("PlayButton")
        .waitSeconds(1.5)
        .probeSound("music")
        .waitFor("AttackButton", 300)
        .frames(3)
        .press("AddButton")
        .press("AddButton")
        .press("AttackButton")
        .probe("WinBurst")
        .screenshot(dir + "/battle.png")
        .waitFor("WinBurst", "ParticleSystem", "isPlaying", true, 900)
        .probe("WinBurst")  // the frame after the win: the pop is playing
        .probeSound("pop")
        .frames(2)
        .screenshot(dir + "/burst.png")
        // The device plays in wall time, however fast the frames go: the pop must have been
        // played out, and the recording must reach a second past its start.
        .waitForSound("pop", 10.0)
        .waitSeconds(1.0);
    script.write(dir + "/script.jsonl");
    // Frames of 1/30 s keep the run short; the battle plays out the same way.
    TimedRun run = runTimed("ALSOFT_DRIVERS=wave ALSOFT_CONF='" + dir + "/openal.conf'",
                            "--dt 0.0333333 --script " + dir + "/script.jsonl");
    ASSERT_EQ(run.status, 0) << run.output();

    // Heard: the device's own clock says where in the recording the attack and the pop are, so
    // neither a slow frame nor a late line moves them.
    std::vector<nlohmann::json> bursts = run.probes("WinBurst");
    std::vector<nlohmann::json> music = run.probes("music");
    std::vector<nlohmann::json> pops = run.probes("pop");
    ASSERT_EQ(bursts.size(), 2u) << run.output();
    ASSERT_EQ(music.size(), 1u) << run.output();
    ASSERT_EQ(pops.size(), 1u) << run.output();
    ASSERT_TRUE(pops[0]["playing"].get<bool>()) << "no pop at the win:\n" << run.output();
    double musicFrom = music[0]["device"].get<double>();
    double popFrom = pops[0]["device"].get<double>() - pops[0]["offset"].get<double>();
    ASSERT_GE(musicFrom, 0.0) << "the wave device has no clock:\n" << run.output();
    SoxStat whole = soxStat(wav);
    ASSERT_TRUE(whole.ok) << whole.text;
    EXPECT_GT(whole.rms, 0.001) << "the capture is silent";
    ASSERT_GT(whole.length, popFrom + 1.0) << "the capture ends before the pop is over";
    // The pop must stand out of the music, taken from the wall second before the music probe
    // (the Play click is long over by then). The margin is the device's mixing step, not a frame.
    SoxStat tune = soxStat(wav, musicFrom - 1.1, 1.0);
    SoxStat pop = soxStat(wav, popFrom - 0.1, 1.5);
    ASSERT_TRUE(tune.ok && pop.ok) << tune.text << pop.text;
    EXPECT_GT(pop.maximum, 0.25) << "the win is not clearly audible";
    EXPECT_GT(pop.maximum, 2.5 * tune.maximum)
        << "the win is no louder than the music: " << pop.maximum << " vs " << tune.maximum;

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
