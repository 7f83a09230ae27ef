// One level played in the window as a player would (lift, drop, lift, merge, two granted
// fighters, a purchase, the attack, the hits and the win), recorded by OpenAL's wave back end:
// each named sound is in the recording where its action happened, and the recording is silent
// in the wall-time pauses between the actions. The level is started on its own (--scene 1), so
// the sound manager comes from the run file and no music plays under the effects.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DesktopRun.h"
#include "TimedRun.h"

namespace gf::desktoptest {
namespace {

// A probe of a sound that is never in the table: only the device's clock.
const char* const kClock = "clock";
constexpr double kPause = 0.5;  // wall seconds of silence between two actions

struct Step {
    std::string sound;  // what the action must be heard as
    std::function<void(Script&)> act;
};

std::vector<Step> level() {
    return {
        {"lift", [](Script& s) { s.pointer("down", "PlayerScout1").frames(1); }},
        {"drop",
         [](Script& s) { s.pointer("move", "Tile2").frames(2).pointer("up", "Tile2").frames(1); }},
        {"lift", [](Script& s) { s.pointer("down", "PlayerScout1").frames(1); }},
        {"merge",
         [](Script& s) { s.pointer("move", "Tile1").frames(2).pointer("up", "Tile1").frames(1); }},
        {"click", [](Script& s) { s.press("AddButton"); }},
        {"click", [](Script& s) { s.press("AddButton"); }},
        {"purchase", [](Script& s) { s.press("BuyButton"); }},
        // The attack's click is heard inside the march of the walk-in, which runs longest.
        {"march", [](Script& s) { s.press("AttackButton"); }},
        {"hit", [](Script& s) { s.waitFor("MeterTrail", 3000); }},  // the first hit's meter
        {"pop",
         [](Script& s) { s.waitFor("WinBurst", "ParticleSystem", "isPlaying", true, 6000); }},
    };
}

// Every sound probe of the run, in the script's order.
std::vector<nlohmann::json> soundProbes(const TimedRun& run) {
    std::vector<nlohmann::json> out;
    for (const TimedLine& line : run.lines) {
        nlohmann::json j = nlohmann::json::parse(line.text, nullptr, false);
        if (j.is_object() && j.contains("probe") && j.contains("device")) {
            out.push_back(std::move(j));
        }
    }
    return out;
}

TEST(LevelSoundsWindow, EachActionIsHeardWhereItHappensAndTheGapsAreSilent) {
    if (!haveXvfb() || !haveSox()) {
        GTEST_SKIP() << "needs xvfb-run and sox";
    }
    std::string dir = scratchDir("level-sounds");
    std::string wav = dir + "/played.wav";
    writeFile(dir + "/openal.conf",
              "[general]\nchannels=mono\nsample-type=int16\n[wave]\nfile=" + wav + "\n");
    const std::vector<Step> steps = level();
    Script script;
    script.frames(5).waitSeconds(kPause);
    for (const Step& step : steps) {
        script.probeSound(kClock);  // before the action: nothing plays
        step.act(script);
        script.probeSound(step.sound).waitForSound(step.sound, 10.0).probeSound(kClock);
        script.waitSeconds(kPause);
    }
    script.write(dir + "/script.jsonl");
    TimedRun run = runTimed("ALSOFT_DRIVERS=wave ALSOFT_CONF='" + dir + "/openal.conf'",
                            "--scene 1 --dt 0.0333333 --script " + dir + "/script.jsonl");
    ASSERT_EQ(run.status, 0) << run.output();

    const std::vector<nlohmann::json> probes = soundProbes(run);
    ASSERT_EQ(probes.size(), 3 * steps.size()) << run.output();
    SoxStat whole = soxStat(wav);
    ASSERT_TRUE(whole.ok) << whole.text;
    double quietFrom = -1.0;  // where the last action's sound was over
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string& name = steps[i].sound;
        SCOPED_TRACE(std::to_string(i) + ": " + name);
        const double before = probes[3 * i]["device"].get<double>();
        const nlohmann::json& heard = probes[3 * i + 1];
        const double after = probes[3 * i + 2]["device"].get<double>();
        ASSERT_EQ(heard["probe"], name);
        ASSERT_GE(before, 0.0) << "the wave device has no clock";
        ASSERT_GT(whole.length, after) << "the recording ends early";
        // Between the clock before the action and the end of its sound: the sound.
        SoxStat action = soxStat(wav, before, after - before);
        ASSERT_TRUE(action.ok) << action.text;
        EXPECT_GT(action.maximum, 0.02) << name << " is not heard at its action";
        if (heard["playing"].get<bool>()) {
            // Caught while it played: the recording holds it from where the device started it.
            const double start = heard["device"].get<double>() - heard["offset"].get<double>();
            EXPECT_GE(start, before - 0.02);
            SoxStat onset = soxStat(wav, start, 0.05);
            EXPECT_GT(onset.maximum, 0.01) << name << " is not where the device says it began";
        }
        // The pause before the action, once the sound before it was over: silence.
        if (quietFrom >= 0.0) {
            SoxStat gap = soxStat(wav, quietFrom + 0.05, before - quietFrom - 0.1);
            ASSERT_TRUE(gap.ok) << gap.text;
            EXPECT_LT(gap.maximum, 0.005) << "a sound in the pause before " << name;
        }
        quietFrom = after;
    }
    if (!::testing::Test::HasFailure()) {
        std::filesystem::remove_all(dir);  // kept when something failed, to look at
    }
}

}  // namespace
}  // namespace gf::desktoptest
