// What the three full-screen wrappers share: one ad unit identifier, the request rule, the guard
// that lets the ad SDK's callbacks in only while the wrapper lives, and the retry and reload rule
// of the interstitial and the rewarded video (a failed load or show tries again 10 s later, up to
// six times since the last good load; a closed ad loads the next at once). A component that no
// entity carries: the facade constructs the wrapper and adopts it into the run's host so that it
// can run its retry sequence.
//
// The callbacks run where the ad SDK calls them and change only the retry count; what needs the
// host (starting the retry sequence, a new request) goes through the main-thread executor when
// they are not on the main thread. A wrapper closes the guard first thing in its destructor,
// before its ad object goes.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "ads/AdCallbackGuard.h"
#include "host/adsdk/AdRequest.h"
#include "host/core/Component.h"
#include "host/core/Sequence.h"

namespace gf {

class AdSdk;

class FullScreenUnit : public Component {
  public:
    void SetAdvertisementIDTo(std::string id);

    // For tools and tests: the unit and the retries counted.
    const std::string& unitId() const { return advertisementID; }
    int retryCount() const { return adCounter_; }

  protected:
    FullScreenUnit();

    // The run's ad SDK, or nullptr when the run has none.
    AdSdk* sdk() const;
    AdRequest CreateAdRequest();

    // The kind's request: a new ad object for the unit, loaded with a fresh request.
    virtual void requestAd() = 0;
    // A load succeeded: the retries count from nought again.
    void resetRetries() { adCounter_ = 0; }
    // A load or a show failed: request again in 10 s, while the count allows.
    void retryIfAllowed();
    // The ad closed: request the next one now (on the main thread).
    void requestAgain();

    std::string advertisementID;
    std::shared_ptr<AdCallbackGuard> guard_;

  private:
    Sequence sendRequest();

    std::atomic<int> adCounter_{0};
    int adMaxCount_ = 5;
};

}  // namespace gf
