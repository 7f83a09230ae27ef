// The advertising templates as the menu scene takes them in: the facade's settings (test mode,
// banners and interstitials at start, the rewarded kinds after a short delay) and the hidden ad
// test panel that a key opens, whose buttons drive the facade through DemoCalling.
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "host/input/Input.h"
#include "host/ui/Button.h"

namespace gf::test {
namespace {

using AdTemplates = AdsFixture;

TEST_F(AdTemplates, TheMenuTemplatesStartTheAdsAndOpenTheTestPanelOnItsKey) {
    ASSERT_TRUE(loadSceneJson(std::string(R"({"entities": [
        {"id": 1, "template": "templates/ad_manager.json"},
        {"id": 2, "template": "templates/ad_test_panel.json"}]})"),
                              0));
    ASSERT_TRUE(AdManager::instance);
    const std::string testInterstitial = "ca-app-pub-3940256099942544/1033173712";
    EXPECT_EQ(*AdManager::arrayOfInterstitialID, std::vector<std::string>{testInterstitial});
    EXPECT_EQ(AdManager::arrayOfBannerID->size(), 1u);

    frames(1);
    EXPECT_EQ(AdManager::arrayOfBanners.size(), 1u);
    EXPECT_EQ(AdManager::arrayOfInititials.size(), 1u);
    EXPECT_TRUE(AdManager::arrayOfMediumBanners.empty());
    EXPECT_TRUE(AdManager::arrayOfRewardedVideo.empty());
    completeAll();
    seconds(2.0);
    EXPECT_EQ(AdManager::arrayOfRewardedVideo.size(), 1u);
    EXPECT_EQ(AdManager::arrayOfRewardedInterstitial.size(), 1u);
    EXPECT_TRUE(AdManager::arrayOfBanners[0]->IsShowing());  // shown at the delayed start
    completeAll();

    EXPECT_EQ(find("AdTestWindow"), nullptr);  // hidden in normal play
    host().input().setAxis("AdTestPanel", 1.0f);
    frames(1);
    ASSERT_NE(find("AdTestWindow"), nullptr);
    frames(1);
    ASSERT_NE(find("AdTestWindow"), nullptr);  // one press, one toggle

    takeLog();
    find("AdTestShowInterstitial")->getComponent<Button>()->press();
    EXPECT_TRUE(sim().blocksInput());
    ASSERT_TRUE(sim().close());
    find("AdTestShowRewardedVideo")->getComponent<Button>()->press();
    ASSERT_TRUE(sim().reward());
    EXPECT_TRUE(logged("Showing interstial Ad of 0"));
    EXPECT_TRUE(logged("Showing Rewarded Ad of 0"));
    EXPECT_TRUE(logged("Rewarded Complete."));

    find("AdTestClose")->getComponent<Button>()->press();
    EXPECT_EQ(find("AdTestWindow"), nullptr);
}

}  // namespace
}  // namespace gf::test
