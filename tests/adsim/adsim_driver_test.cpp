// The simulated network as the scripted driver uses it: the --ads modes, the `ad` command's
// actions and the dump's "ads" section, in process and through the gearfuse executable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "TestPaths.h"
#include "platform/adsim/AdSimDriverSupport.h"
#include "platform/adsim/AdSimulator.h"

namespace gf {
namespace {

namespace fs = std::filesystem;

// Tests the simulated ad network at two levels. The first two tests call the mode, action and dump
// functions directly, on a simulator of their own. The last two go through gearfuse(), which runs
// the game on a script and hands back its exit status, its error text and its dumps, one JSON
// value per line of output. Those dumps are compared with entries built by unit().
TEST(AdSimDriver, ModesPickFillFailureOrManualLoads) {
    EXPECT_EQ(adSimConfigForMode("fill")->mode, AdSimMode::Timed);
    EXPECT_EQ(adSimConfigForMode("fill")->fillRate, 1.0);
    EXPECT_TRUE(adSimConfigForMode("none")->networkDown);
    EXPECT_EQ(adSimConfigForMode("manual")->mode, AdSimMode::Manual);
    EXPECT_FALSE(adSimConfigForMode("sometimes").has_value());
}

// A failed action returns false and puts the reason in `why`. The reason names the unit when one
// was given; an empty unit means whichever ad fits, as the last close shows.
TEST(AdSimDriver, ActionsSayWhyNothingWasThereToActOn) {
    // In manual mode a load stays pending until a fill action completes it, so the test decides
    // when the listener is called.
    AdSimulator sim(*adSimConfigForMode("manual"));
    std::string why;
    EXPECT_FALSE(runAdAction(sim, "fill", "", why));
    EXPECT_EQ(why, "no pending ad load");
    EXPECT_FALSE(runAdAction(sim, "close", "u", why));
    EXPECT_EQ(why, "no ad open for unit \"u\"");
    EXPECT_FALSE(runAdAction(sim, "explode", "", why));
    EXPECT_EQ(why, "\"action\" must be fill, fail, close, reward or tap, got \"explode\"");

    bool loaded = false;
    auto ad = sim.createInterstitialAd("u");
    ad->setListener(InterstitialAd::Listener{[&] { loaded = true; }, {}, {}, {}});
    ad->loadAd(AdRequest());
    EXPECT_TRUE(runAdAction(sim, "fill", "u", why));
    EXPECT_TRUE(loaded);  // handled on the worker before the action returned
    // show() is followed by waitIdle so that the simulator has dealt with it before the dump is
    // taken.
    ad->show();
    sim.waitIdle();

    // The interstitial's row says it is not showing, yet the dump expects true: for a row that
    // carries an ad, that answer comes from the simulator. The banner's row has no ad, and its own
    // values are used.
    std::vector<AdUnitReport> units = {
        {"banner", 0, "b", true, true, nullptr},
        {"interstitial", 0, "u", false, false, static_cast<const InterstitialAd*>(ad.get())},
    };
    EXPECT_EQ(adsDumpSection(units, sim), nlohmann::json::parse(R"([
        {"kind": "banner", "index": 0, "unit": "b", "loaded": true, "showing": true},
        {"kind": "interstitial", "index": 0, "unit": "u", "loaded": false, "showing": true}])"));
    EXPECT_TRUE(runAdAction(sim, "close", "", why));
    EXPECT_EQ(adsDumpSection(units, sim)[1]["showing"], false);
}

// Runs gearfuse on this folder's fixtures with `script` on standard input.
struct Outcome {
    // Stays -1 when the game did not exit normally, for instance when a signal ended it.
    int status = -1;
    std::vector<nlohmann::json> dumps;
    std::string err;
};

// The process id in the folder's name keeps test programs running side by side apart. The command
// changes to the source folder first, since the assets path is relative to it.
Outcome gearfuse(const std::string& flags, const std::string& script) {
    fs::path dir = fs::temp_directory_path() / ("gearfuse_ads_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the game reads it.
    std::ofstream(dir / "script.jsonl") << script;
    std::string cmd = std::string("cd " + gf::test::sourceDir() + " && " + gf::test::gameBinary() +
                                  " --headless --prefs :memory: --assets tests/adsim/fixtures ") +
                      flags + " --script " + (dir / "script.jsonl").string() + " >" +
                      (dir / "out").string() + " 2>" + (dir / "err").string();
    int raw = std::system(cmd.c_str());
    Outcome r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream out(dir / "out");
    for (std::string line; std::getline(out, line);) {
        // parse throws on a line that is not JSON, so stray output on standard output fails the
        // test.
        r.dumps.push_back(nlohmann::json::parse(line));
    }
    std::stringstream err;
    err << std::ifstream(dir / "err").rdbuf();
    r.err = err.str();
    fs::remove_all(dir);
    return r;
}

// Builds one expected entry with the keys of the dump; the order of the keys does not matter to
// the comparison.
nlohmann::json unit(const char* kind, int index, const char* id, bool loaded, bool showing) {
    return {
        {"kind", kind}, {"index", index}, {"unit", id}, {"loaded", loaded}, {"showing", showing}};
}

TEST(AdSimDriver, ManualModeScriptsCompleteShowAndCloseAdsAndDumpEveryWrapper) {
    Outcome r = gearfuse("--ads manual", R"(
{"do": "frames", "count": 2}
{"do": "ad", "action": "fill", "unit": "unit-inter"}
{"do": "frames", "count": 1}
{"do": "dump", "what": ["ads"]}
{"do": "call", "entity": "Ads", "component": "AdManager", "op": "ShowInterstitial"}
{"do": "dump", "what": ["ads"]}
{"do": "ad", "action": "close"}
{"do": "frames", "count": 1}
{"do": "expect", "path": "log.contains.HandleAdClosed event received", "equals": true}
{"do": "dump", "what": ["ads"]}
{"do": "ad", "action": "reward"}
)");
    EXPECT_EQ(r.status, 2) << r.err;  // the last line: no rewarded ad is showing
    EXPECT_NE(r.err.find("no rewarded ad showing"), std::string::npos) << r.err;
    // An ASSERT, because the checks below index into the dumps and must not run when one is
    // missing.
    ASSERT_EQ(r.dumps.size(), 3u) << r.err;
    // Only the interstitial was filled, so the banner is still waiting for its load.
    EXPECT_EQ(r.dumps[0]["ads"], nlohmann::json::array({
                                     unit("banner", 0, "unit-banner", false, false),
                                     unit("interstitial", 0, "unit-inter", true, false),
                                 }));
    // Showing uses up the loaded ad: index 0 goes from loaded to showing, and a second wrapper for
    // the same unit appears at index 1, not loaded yet.
    EXPECT_EQ(r.dumps[1]["ads"], nlohmann::json::array({
                                     unit("banner", 0, "unit-banner", false, false),
                                     unit("interstitial", 0, "unit-inter", false, true),
                                     unit("interstitial", 1, "unit-inter", false, false),
                                 }));
    // After the close the first wrapper is still listed, neither loaded nor showing.
    EXPECT_EQ(r.dumps[2]["ads"][1], unit("interstitial", 0, "unit-inter", false, false));
}

TEST(AdSimDriver, FillAndNoneModesRunByThemselves) {
    const std::string script = R"(
{"do": "seconds", "value": 1.5}
{"do": "dump", "what": ["ads"]}
)";
    Outcome fill = gearfuse("--ads fill", script);
    ASSERT_EQ(fill.status, 0) << fill.err;
    ASSERT_EQ(fill.dumps.size(), 1u);
    // The banner shows as soon as it is loaded, while the other two only stand ready.
    EXPECT_EQ(fill.dumps[0]["ads"], nlohmann::json::array({
                                        unit("banner", 0, "unit-banner", true, true),
                                        unit("interstitial", 0, "unit-inter", true, false),
                                        unit("rewardedVideo", 0, "unit-video", true, false),
                                    }));
    Outcome none = gearfuse("--ads none", script);
    // Failed loads are no script error, so the run still ends with 0.
    ASSERT_EQ(none.status, 0) << none.err;
    for (const auto& u : none.dumps.at(0)["ads"]) {
        EXPECT_FALSE(u["loaded"].get<bool>()) << u;
    }
    // The loop above would also pass on an empty list; this message proves that a load was tried
    // and failed.
    EXPECT_NE(none.err.find("network error for ad unit unit-inter"), std::string::npos);
}

}  // namespace
}  // namespace gf
