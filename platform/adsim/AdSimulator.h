// The simulated ad network behind the AdSdk interface. Loads finish on a worker thread after a
// latency, filling at a set rate (test identifiers always fill) or failing with "no fill" or
// "network error". Shown full-screen ads are overlays that close after a set time (or when the
// player closes them); rewarded ones count down, then grant the reward. In manual mode nothing
// happens by itself: the controls below finish each load, close or reward each ad, and choose
// the thread the notification comes from.
//
// Destroy it on the main thread; ad objects the game still holds go quiet.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/adsdk/AdSdk.h"
#include "platform/adsim/AdOverlay.h"
#include "platform/adsim/AdSimConfig.h"
#include "platform/adsim/AdSimCore.h"

namespace gf {

class AdSimulator final : public AdSdk {
  public:
    explicit AdSimulator(AdSimConfig config = {});
    ~AdSimulator() override;
    AdSimulator(const AdSimulator&) = delete;
    AdSimulator& operator=(const AdSimulator&) = delete;

    const AdSimConfig& config() const { return core_->config(); }

    // --- AdSdk ---
    void initialize(InitializationCallback onComplete) override;
    std::shared_ptr<BannerView> createBannerView(const std::string& unitId, AdSize size,
                                                 AdPosition position) override;
    std::shared_ptr<InterstitialAd> createInterstitialAd(const std::string& unitId) override;
    std::shared_ptr<RewardedAd> createRewardedAd(const std::string& unitId) override;
    void loadRewardedInterstitialAd(const std::string& unitId, const AdRequest& request,
                                    RewardedInterstitialLoadCallback onComplete) override;

    // --- clock ---
    // Host clock: the frame time has reached `seconds`; returns once what became due has been
    // delivered (on the worker).
    void advanceTo(double seconds);
    // Returns once no notification is queued for the worker or running on it.
    void waitIdle();
    void setScreenSize(float width, float height);

    // --- controls (manual mode; they work in timed mode too) ---
    // Each acts on the oldest matching item (of `unit`; any unit when empty) and returns false
    // when there is none. Without a thread, the configured notification thread is used.
    bool completeLoad(const std::string& unit = "", std::optional<AdThread> thread = {});
    bool failLoad(const std::string& unit = "", AdFailure failure = AdFailure::NoFill,
                  std::optional<AdThread> thread = {});
    // Closes the oldest open ad: a shown full-screen ad, or a tapped banner (the user is back).
    bool close(const std::string& unit = "", std::optional<AdThread> thread = {});
    // Grants the reward of the oldest shown rewarded ad (again, if it was granted before).
    bool reward(const std::string& unit = "", std::optional<AdThread> thread = {});
    // Taps the oldest banner on screen: its opening notification.
    bool tapBanner(const std::string& unit = "", std::optional<AdThread> thread = {});
    void setNotificationThread(AdThread thread);
    std::size_t pendingLoads(const std::string& unit = "") const;
    // Every load request made so far, in order.
    std::vector<AdRequestRecord> requests() const;

    // --- screen, for a back end to draw and to block input ---
    // Banners on screen in creation order, then full-screen ads in the order they opened.
    std::vector<AdOverlay> overlays() const;
    bool blocksInput() const;             // a full-screen ad is up
    bool closeOverlay(std::uint64_t id);  // the close button of a full-screen overlay
    bool tapOverlay(std::uint64_t id);    // a tap on a banner
    // Whether the ad SDK object `ad` (as the game holds it) is on screen.
    bool isOnScreen(const void* ad) const;

  private:
    AdThread threadOr(std::optional<AdThread> thread) const;

    std::shared_ptr<AdSimCore> core_;
};

}  // namespace gf
