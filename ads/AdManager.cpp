// The advertising facade: creation and start-up, the class-wide show, hide and availability
// operations, and the loops that create the ad unit wrappers.
//
//   declare / construction ............ fields and bindable operations
//   creation, first frame ............. onCreate, onStart, InitializeAds, the post-init step
//   wrapper creation .................. SetupBanners ... RequestRewardedInterstitialAds
//   show / hide / availability ........ the class-wide operations
//   run bookkeeping ................... joinRun, resetClassWide, unitReports
#include "ads/AdManager.h"

#include "host/adsdk/AdSdk.h"
#include "host/adsdk/AdService.h"
#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/prefs/PreferenceStore.h"

namespace gf {

namespace {

// Starts advertising on the facade's first frame, then serves show, hide and availability calls
// from class-wide lists of wrappers. Start-up takes two independent paths: the SDK's completion
// callback queues the creation of banners and interstitials on the main thread, and a delayed call
// by name creates the rewarded kinds. The class-wide calls walk a list from its front and use the
// first wrapper that is loaded or showing. That state belongs to one host at a time, held in run_:
// joinRun must set it before lists are filled, and resetClassWide empties everything when that
// host is torn down or another takes over.
const char* const kTestAppId = "ca-app-pub-3940256099942544~3347511713";
const char* const kTestBannerId = "ca-app-pub-3940256099942544/6300978111";
const char* const kTestInterstitialId = "ca-app-pub-3940256099942544/1033173712";
const char* const kTestRewardedVideoId = "ca-app-pub-3940256099942544/5224354917";

// Makes a new array on each call, so no two identifier lists end up sharing one by accident. The
// result is never null, which lets the request loops dereference the lists without a check.
AdManager::IdArray emptyIds() {
    return std::make_shared<std::vector<std::string>>();
}

// Argument check for the operations below: a false result comes with the reason in why, and why is
// left untouched on success.
bool noArguments(const OpArgs& args, std::string& why) {
    if (!args.empty()) {
        why = "takes no arguments";
        return false;
    }
    return true;
}

// A bound number as an enumeration value; numbers no 32-bit integer holds count as 0.
int enumValue(double number) {
    // The test is written as a negated range so that NaN, which fails both comparisons, also gives
    // 0. It must come before the cast, because converting an out-of-range double to int is
    // undefined behaviour. In range the fraction is dropped: 1.9 gives 1.
    if (!(number >= -2147483648.0 && number <= 2147483647.0)) {
        return 0;
    }
    return static_cast<int>(number);
}

// The ShowBanner handler reads args[0] as a double without looking first, so it relies on this
// check for both the count and the held type.
bool oneNumber(const OpArgs& args, std::string& why) {
    if (args.size() != 1 || !std::holds_alternative<double>(args[0])) {
        why = "takes one number argument";
        return false;
    }
    return true;
}

// Binds a shared identifier array as if it were a plain list of strings. The member function
// object returns a copy of the shared pointer, so even though it takes a const AdManager the
// setter can write through it. Reading hands out a copy of the strings, not the shared array.
template <class Fn>
void declareIds(TypeDecl<AdManager>& d, const std::string& name, Fn member) {
    d.property<std::vector<std::string>>(
        name, [member](const AdManager& m) { return *member(m); },
        [member](AdManager& m, std::vector<std::string> ids) {
            *member(m) = std::move(ids);  // in place: whoever shares the array sees the change
        });
}

}  // namespace

ClassSlot<AdManager> AdManager::instance;
bool AdManager::hideTheSmartBanner = false;
std::string AdManager::appID;
// The lists start as empty arrays rather than null, so a request loop that runs before any
// identifiers are set makes zero passes.
AdManager::IdArray AdManager::arrayOfBannerID = emptyIds();
AdManager::IdArray AdManager::arrayOfMediumBannerID = emptyIds();
AdManager::IdArray AdManager::arrayOfInterstitialID = emptyIds();
AdManager::IdArray AdManager::arrayOfRewardedVideoID = emptyIds();
AdManager::IdArray AdManager::arrayOfRewardedInterstitialID = emptyIds();
std::vector<std::unique_ptr<BannerObject>> AdManager::arrayOfBanners;
std::vector<std::unique_ptr<MediumBannerObject>> AdManager::arrayOfMediumBanners;
std::vector<std::unique_ptr<InterstitialObject>> AdManager::arrayOfInititials;
std::vector<std::unique_ptr<RewardedVideoObject>> AdManager::arrayOfRewardedVideo;
std::vector<std::unique_ptr<RewardedInterstitialObject>> AdManager::arrayOfRewardedInterstitial;
// Null means that no facade has joined a run. The class-wide operations test it before they touch
// preferences or wrappers.
Host* AdManager::run_ = nullptr;
bool AdManager::bannerHeld_ = false;
bool AdManager::bannerWanted_ = false;
// Not reset along with the two flags above. It is read only while bannerWanted_ is true, and
// ShowBanner sets both together, so an old place is never used.
BannerAdPosition AdManager::bannerPlace_ = BannerAdPosition::TOP;

// ---- declare / construction --------------------------------------------------------------------

void AdManager::declare(TypeDecl<AdManager>& d) {
    d.field("waitForRewardedAds", &AdManager::waitForRewardedAds);
    d.field("enableTestAds", &AdManager::enableTestAds);
    d.field("useCompanionSdk", &AdManager::useCompanionSdk);
    d.field("secondNetworkGameID", &AdManager::secondNetworkGameID);
    d.field("enableSmartBanner", &AdManager::enableSmartBanner);
    d.field("enableMediumBanner", &AdManager::enableMediumBanner);
    d.field("enableInterstitial", &AdManager::enableInterstitial);
    d.field("enableRewardedInterstitial", &AdManager::enableRewardedInterstitial);
    d.field("enableRewardedVideo", &AdManager::enableRewardedVideo);
    d.field("android_AppID", &AdManager::android_AppID);
    // The Android lists are shared arrays and need declareIds; the iOS lists are plain vectors and
    // bind as ordinary fields.
    declareIds(d, "Android_arrayOfBannerID",
               [](const AdManager& m) { return m.Android_arrayOfBannerID; });
    declareIds(d, "Android_arrayOfInterstitialID",
               [](const AdManager& m) { return m.Android_arrayOfInterstitialID; });
    declareIds(d, "Android_arrayOfMediumBannerID",
               [](const AdManager& m) { return m.Android_arrayOfMediumBannerID; });
    declareIds(d, "Android_arrayOfRewardedInterstitialID",
               [](const AdManager& m) { return m.Android_arrayOfRewardedInterstitialID; });
    declareIds(d, "Android_arrayOfRewardedVideoID",
               [](const AdManager& m) { return m.Android_arrayOfRewardedVideoID; });
    d.field("iOS_AppID", &AdManager::iOS_AppID);
    d.field("iOS_arrayOfBannerID", &AdManager::iOS_arrayOfBannerID);
    d.field("iOS_arrayOfInterstitialID", &AdManager::iOS_arrayOfInterstitialID);
    d.field("iOS_arrayOfRewardedVideoID", &AdManager::iOS_arrayOfRewardedVideoID);

    d.op("RemoveAds", &AdManager::RemoveAds);
    d.op("AllowAds", &AdManager::AllowAds);
    // Called by name after waitForRewardedAds seconds.
    d.op("WaitToInitializeRewardedAds", &AdManager::WaitToInitializeRewardedAds);
    // The class-wide operations that a control can call without a reward action.
    d.custom("ShowSmartBanner", "()", noArguments,
             [](AdManager&, const OpArgs&) { ShowSmartBanner(); });
    // The number becomes the enumeration value directly: 0 is TOP and 1 is BOTTOM. Other integers
    // are not rejected here; the enumeration has a fixed 32-bit underlying type, so it can hold
    // them.
    d.custom("ShowBanner", "(number)", oneNumber, [](AdManager&, const OpArgs& a) {
        ShowBanner(static_cast<BannerAdPosition>(enumValue(std::get<double>(a[0]))));
    });
    d.custom("HideBanner", "()", noArguments, [](AdManager&, const OpArgs&) { HideBanner(); });
    d.custom("ShowMediumBanner", "()", noArguments,
             [](AdManager&, const OpArgs&) { ShowMediumBanner(); });
    d.custom("HideMediumBanner", "()", noArguments,
             [](AdManager&, const OpArgs&) { HideMediumBanner(); });
    d.custom("ShowInterstitial", "()", noArguments,
             [](AdManager&, const OpArgs&) { ShowInterstitial(); });
}

AdManager::AdManager() : guard_(std::make_shared<AdCallbackGuard>()) {}

// Closing a second time after onDestroy only sets the same flag again. It is repeated here so that
// a facade destroyed without onDestroy still stops its callbacks.
AdManager::~AdManager() {
    guard_->close();
}

// ---- creation, first frame ---------------------------------------------------------------------

void AdManager::onCreate() {
    // Must come before the lists are handed to the class-wide fields and before anything is
    // requested. The identifiers are overwritten in place, so the count stays: a list of three
    // banner identifiers becomes three copies of the test one, and an empty list stays empty.
    if (enableTestAds) {
        android_AppID = kTestAppId;
        for (auto& id : *Android_arrayOfBannerID) {
            id = kTestBannerId;
        }
        for (auto& id : *Android_arrayOfMediumBannerID) {
            id = kTestBannerId;
        }
        for (auto& id : *Android_arrayOfInterstitialID) {
            id = kTestInterstitialId;
        }
        for (auto& id : *Android_arrayOfRewardedVideoID) {
            id = kTestRewardedVideoId;
        }
    }
    // Must come before the assignments below: when another host's run still holds the class-wide
    // fields, joining resets them, which would throw away identifiers assigned earlier.
    joinRun(host());
    // These assignments happen before the claim, so a later facade in the same run also replaces
    // the lists, even though it then destroys itself. Wrappers that already exist keep their
    // identifiers; the next request loop uses the new lists.
    appID = android_AppID;
    arrayOfBannerID = Android_arrayOfBannerID;
    arrayOfMediumBannerID = Android_arrayOfMediumBannerID;
    arrayOfInterstitialID = Android_arrayOfInterstitialID;
    arrayOfRewardedVideoID = Android_arrayOfRewardedVideoID;
    arrayOfRewardedInterstitialID = Android_arrayOfRewardedInterstitialID;
    host().markSurvive(entity());
    // A failed claim means another facade already holds the slot. Only the entity is given up; the
    // run and its wrappers go on.
    if (!instance.claim(*this)) {
        host().destroy(entity());
    }
}

void AdManager::onStart() {
    // A later facade destroys itself while it is created, but the host completes that only at the
    // end of a frame: it must not start a second SDK initialisation before it goes.
    if (instance.get() != this) {
        return;
    }
    // This is the only place that starts the SDK. With ads removed, the completion callback never
    // comes, so no banner, medium banner or interstitial wrapper is created by it, and a later
    // AllowAds does not start it either.
    if (!isAdsRemoved()) {
        InitializeAds();
    }
    // The text must match the operation name registered in declare. The delay counts from this
    // frame and not from the end of SDK initialisation, so either may finish first.
    invoke("WaitToInitializeRewardedAds", waitForRewardedAds);
}

void AdManager::onDestroy() {
    // From here on a late SDK callback or a queued step finds the guard closed and does nothing.
    // The call may wait for a callback that is running on another thread.
    guard_->close();
}

void AdManager::InitializeAds() {
    AdSdk* sdk = AdService::sdkOf(host());
    // Without an SDK nothing is queued, so afterInitialization does not run in this case.
    if (sdk == nullptr) {
        return;
    }
    // The callback holds its own copy of the shared pointer, so the guard outlives the facade if
    // the SDK calls late. The raw this is used only inside run, which skips the body once the
    // guard is closed; reaching the guard through this instead would touch a facade that may be
    // gone.
    auto guard = guard_;
    sdk->initialize([guard, this](const AdInitializationStatus& status) {
        guard->run([&] { HandleInitCompleteAction(status); });
    });
}

// The status is not examined, so the next step runs whatever it reports. Posting guards the work a
// second time, because the facade may be destroyed between this callback and the next frame.
void AdManager::HandleInitCompleteAction(const AdInitializationStatus& /*initstatus*/) {
    // May run on any thread: it only queues the work for the main thread's next frame.
    guard_->post(host().executor(), [this] { afterInitialization(); });
}

// Creates only the kinds that are switched on. The rewarded kinds are left to
// WaitToInitializeRewardedAds, which runs on its own delay.
void AdManager::afterInitialization() {
    if (enableSmartBanner) {
        SetupBanners(BannerAdPosition::TOP);
    }
    if (enableMediumBanner) {
        SetupMediumBanners(MediumBannerAdPosition::BOTTOM_LEFT);
    }
    if (enableInterstitial) {
        RequestInterstitialAds();
    }
    log("Initialization Complete ");
}

void AdManager::WaitToInitializeRewardedAds() {
    if (enableRewardedVideo) {
        RequestRewardBasedVideoAds();
    }
    if (enableRewardedInterstitial) {
        RequestRewardedInterstitialAds();
    }
    // The banners may not exist or be loaded yet at this point. ShowBanner then shows nothing but
    // still records the wish, so the banner appears at the next ShowBanner call or when a hold
    // ends, if one is loaded by then.
    if (enableSmartBanner) {
        ShowSmartBanner();
    }
}

// Stores 1, the one value that isAdsRemoved treats as removed. The operations read the preference
// on each call, so new shows are refused from the next call on.
void AdManager::RemoveAds() {
    host().prefs().setInt("RemoveAds", 1);
}

void AdManager::AllowAds() {
    host().prefs().setInt("RemoveAds", 0);
}

// ---- wrapper creation --------------------------------------------------------------------------
// One loop per kind: read the identifier count once, then construct, identify, request, append
// and log, in identifier order. Nothing is ever removed or skipped.

void AdManager::SetupBanners(BannerAdPosition bannerAdPosition) {
    if (run_ == nullptr) {
        return;
    }
    // The wrapper gets its host and identifier before the request, since the request needs both.
    // The index in the log line is the position in the identifier list, which differs from the
    // position in arrayOfBanners if the list already held wrappers.
    const std::size_t n = arrayOfBannerID->size();
    for (std::size_t i = 0; i < n; ++i) {
        auto banner = std::make_unique<BannerObject>();
        banner->adoptHost(*run_);
        banner->SetAdvertisementIDTo((*arrayOfBannerID)[i]);
        banner->RequestBanner(bannerAdPosition);
        arrayOfBanners.push_back(std::move(banner));
        log("Setting Up Banner Ad at " + std::to_string(i));
    }
}

void AdManager::SetupMediumBanners(MediumBannerAdPosition mediumBannerAdPosition) {
    if (run_ == nullptr) {
        return;
    }
    const std::size_t n = arrayOfMediumBannerID->size();
    for (std::size_t i = 0; i < n; ++i) {
        auto banner = std::make_unique<MediumBannerObject>();
        banner->adoptHost(*run_);
        banner->SetAdvertisementIDTo((*arrayOfMediumBannerID)[i]);
        banner->RequestMediumBanner(mediumBannerAdPosition);
        arrayOfMediumBanners.push_back(std::move(banner));
        log("Setting Up Medium Banner Ad at " + std::to_string(i));
    }
}

// Runs once after initialisation and again after each interstitial shown, and each time appends
// one new wrapper per identifier. With two identifiers the list holds 2 wrappers at first and 4
// after one show, while the log still counts indexes 0 and 1.
void AdManager::RequestInterstitialAds() {
    if (run_ == nullptr) {
        return;
    }
    const std::size_t n = arrayOfInterstitialID->size();
    for (std::size_t i = 0; i < n; ++i) {
        auto interstitial = std::make_unique<InterstitialObject>();
        interstitial->adoptDetached(*run_);
        interstitial->SetAdvertisementIDTo((*arrayOfInterstitialID)[i]);
        interstitial->RequestInterstitial();
        arrayOfInititials.push_back(std::move(interstitial));
        log("Requesting Interstitial Ad of index " + std::to_string(i));
    }
}

// Called for the delayed start, after each rewarded video shown, and by CheckRewardedAds when no
// rewarded ad is ready. Each call appends a full new set behind the older wrappers.
void AdManager::RequestRewardBasedVideoAds() {
    if (run_ == nullptr) {
        return;
    }
    const std::size_t n = arrayOfRewardedVideoID->size();
    for (std::size_t i = 0; i < n; ++i) {
        auto video = std::make_unique<RewardedVideoObject>();
        video->adoptDetached(*run_);
        video->SetAdvertisementIDTo((*arrayOfRewardedVideoID)[i]);
        video->RequestRewardBasedVideo();
        arrayOfRewardedVideo.push_back(std::move(video));
        log("Requesting Rewarded Ad of index " + std::to_string(i));
    }
}

// Same pattern as the rewarded videos, with the same three callers' occasions, but without a log
// line for each request.
void AdManager::RequestRewardedInterstitialAds() {
    if (run_ == nullptr) {
        return;
    }
    const std::size_t n = arrayOfRewardedInterstitialID->size();
    for (std::size_t i = 0; i < n; ++i) {
        auto ad = std::make_unique<RewardedInterstitialObject>();
        ad->adoptDetached(*run_);
        ad->SetAdvertisementIDTo((*arrayOfRewardedInterstitialID)[i]);
        ad->RequestAndLoadRewardedInterstitialAd();
        arrayOfRewardedInterstitial.push_back(std::move(ad));
    }
}

// ---- show / hide / availability ----------------------------------------------------------------

bool AdManager::isAdsRemoved() {
    // A preference that was never set reads as 0, so ads are allowed by default. Without a run the
    // answer is false, which is why callers test run_ separately.
    return run_ != nullptr && run_->prefs().getInt("RemoveAds", 0) == 1;
}

void AdManager::ShowSmartBanner() {
    ShowBanner(BannerAdPosition::TOP);
}

void AdManager::ShowBanner(BannerAdPosition bannerAdPosition) {
    if (run_ == nullptr || isAdsRemoved()) {
        return;
    }
    // The wish is recorded before the hold is checked, so a banner asked for during a hold is
    // remembered and HoldBanner can show it later.
    bannerWanted_ = true;
    bannerPlace_ = bannerAdPosition;
    // Hides the current banner first, so that two are not on the screen together. This happens
    // even if no loaded banner is then found to replace it.
    hideShowingBanner();
    if (bannerHeld_) {
        return;
    }
    for (std::size_t i = 0; i < arrayOfBanners.size(); ++i) {
        if (arrayOfBanners[i]->IsLoaded()) {
            arrayOfBanners[i]->Show(bannerAdPosition);
            log("Showing Banner Ad at " + std::to_string(i));
            return;
        }
    }
    // Nothing retries from here. The wish stays recorded, but only another ShowBanner or the end
    // of a hold acts on it.
    log("Not A single Banner Ad Loaded Yet!");
}

void AdManager::HideBanner() {
    if (run_ == nullptr || isAdsRemoved()) {
        return;
    }
    // Clearing the wish is what separates this from a hold: when a hold ends after HideBanner, no
    // banner comes back.
    bannerWanted_ = false;
    hideShowingBanner();
}

// Stops at the first showing banner, relying on ShowBanner to hide one before it shows the next.
// It leaves bannerWanted_ alone and does not check the run or the preference, so its callers do
// that.
void AdManager::hideShowingBanner() {
    for (std::size_t i = 0; i < arrayOfBanners.size(); ++i) {
        if (arrayOfBanners[i]->IsShowing()) {
            arrayOfBanners[i]->Hide();
            log("Hiding Banner Ad at " + std::to_string(i));
            return;
        }
    }
}

void AdManager::HoldBanner(bool held) {
    // A repeated call with the same value changes nothing, so it cannot hide or show the banner
    // again.
    if (held == bannerHeld_) {
        return;
    }
    // Must be updated before ShowBanner below, which returns early while the hold is on. It is
    // also stored when ads are removed, so the flag stays in step with the caller.
    bannerHeld_ = held;
    if (run_ == nullptr || isAdsRemoved()) {
        return;
    }
    if (held) {
        // Uses hideShowingBanner because HideBanner would also clear the wish. For example,
        // ShowBanner(BOTTOM), HoldBanner(true), HoldBanner(false) ends in a new
        // ShowBanner(BOTTOM), while a HideBanner during the hold leaves the screen empty.
        hideShowingBanner();
    } else if (bannerWanted_) {
        ShowBanner(bannerPlace_);
    }
}

void AdManager::ShowMediumBanner() {
    ShowMediumBanner(MediumBannerAdPosition::BOTTOM_LEFT);
}

void AdManager::ShowMediumBanner(MediumBannerAdPosition mediumBannerAdPosition) {
    if (run_ == nullptr || isAdsRemoved()) {
        return;
    }
    // Keeps to one medium banner at a time, as ShowBanner does for smart banners. Medium banners
    // take no part in the hold and no wish is remembered for them.
    HideMediumBanner();
    for (std::size_t i = 0; i < arrayOfMediumBanners.size(); ++i) {
        if (arrayOfMediumBanners[i]->IsMediumBannerLoaded()) {
            arrayOfMediumBanners[i]->ShowMediumBanner(mediumBannerAdPosition);
            log("Showing Medium Banner Ad at " + std::to_string(i));
            return;
        }
    }
    log("Not A single Medium Banner Ad Loaded Yet!");
}

void AdManager::HideMediumBanner() {
    if (run_ == nullptr || isAdsRemoved()) {
        return;
    }
    for (std::size_t i = 0; i < arrayOfMediumBanners.size(); ++i) {
        if (arrayOfMediumBanners[i]->IsMediumBannerShowing()) {
            arrayOfMediumBanners[i]->HideMediumBanner();
            log("Hiding Medium Banner Ad at " + std::to_string(i));
            return;
        }
    }
}

// Looks for the first loaded wrapper with the same test as ShowInterstitial, without showing or
// requesting anything.
bool AdManager::isInterstitialAvailable() {
    if (run_ == nullptr || isAdsRemoved()) {
        return false;
    }
    for (std::size_t i = 0; i < arrayOfInititials.size(); ++i) {
        if (arrayOfInititials[i]->IsLoaded()) {
            log(" Loaded Status of interstial Ad at " + std::to_string(i) + " is " + "True");
            return true;
        }
    }
    return false;
}

void AdManager::ShowInterstitial() {
    if (run_ == nullptr || isAdsRemoved()) {
        return;
    }
    for (std::size_t i = 0; i < arrayOfInititials.size(); ++i) {
        if (arrayOfInititials[i]->IsLoaded()) {
            arrayOfInititials[i]->Show();
            // Requests replacements straight after the show. This appends to the list being
            // walked, which may move its storage, but the wrappers are held by pointer and stay
            // where they are, and the loop returns before it reads the list again.
            RequestInterstitialAds();
            log("Showing interstial Ad of " + std::to_string(i));
            return;
        }
    }
    log("Not A single Interstitial Ad Loaded Yet!");
}

// Does not ask whether ads are removed: an interstitial that was already on the screen when the
// preference changed still counts as showing.
bool AdManager::isInterstitialShowing() {
    if (run_ == nullptr) {
        return false;
    }
    for (const auto& interstitial : arrayOfInititials) {
        if (interstitial->IsShowing()) {
            return true;
        }
    }
    return false;
}

bool AdManager::isRewardedVideoAvailable() {
    if (run_ == nullptr || isAdsRemoved()) {
        return false;
    }
    for (std::size_t i = 0; i < arrayOfRewardedVideo.size(); ++i) {
        if (arrayOfRewardedVideo[i]->IsLoaded()) {
            log(" Loaded Status of Rewarded Ad at " + std::to_string(i) + " is " + "True");
            return true;
        }
    }
    return false;
}

void AdManager::ShowRewardBasedVideo(RewardAction rc) {
    if (run_ == nullptr || isAdsRemoved()) {
        return;
    }
    for (std::size_t i = 0; i < arrayOfRewardedVideo.size(); ++i) {
        if (arrayOfRewardedVideo[i]->IsLoaded()) {
            // The action is moved into the one wrapper that is shown. Moving inside the loop is
            // sound only because the function returns in this same branch; going on to another
            // wrapper would pass an emptied action.
            arrayOfRewardedVideo[i]->Show(std::move(rc));
            RequestRewardBasedVideoAds();
            log("Showing Rewarded Ad of " + std::to_string(i));
            return;
        }
    }
    // The action is not kept for a later ad, so a caller that wants the reward offered must ask
    // again.
    log("Not A single rewarded video Ad Loaded Yet!");
}

bool AdManager::isRewardedInterstitialAvailable() {
    if (run_ == nullptr || isAdsRemoved()) {
        return false;
    }
    for (const auto& ad : arrayOfRewardedInterstitial) {
        if (ad->IsLoaded()) {
            return true;
        }
    }
    return false;
}

void AdManager::ShowRewardedInterstitial(RewardAction rc) {
    if (run_ == nullptr || isAdsRemoved()) {
        return;
    }
    // Works like ShowRewardBasedVideo: the first loaded wrapper takes the action, and a new set is
    // requested behind it.
    for (std::size_t i = 0; i < arrayOfRewardedInterstitial.size(); ++i) {
        if (arrayOfRewardedInterstitial[i]->IsLoaded()) {
            arrayOfRewardedInterstitial[i]->Show(std::move(rc));
            RequestRewardedInterstitialAds();
            return;
        }
    }
    log("Not A single Interstitial Ad Loaded Yet!");
}

void AdManager::CheckRewardedAds(RewardAction action) {
    // Rewarded videos come first, and rewarded interstitials are tried only when no video is
    // available. The action is moved in just one of the branches.
    if (isRewardedVideoAvailable()) {
        ShowRewardBasedVideo(std::move(action));
    } else if (isRewardedInterstitialAvailable()) {
        ShowRewardedInterstitial(std::move(action));
    } else {
        // Nothing is shown in this case and the action is dropped. The new requests only give a
        // later call something to show.
        RequestRewardBasedVideoAds();
        RequestRewardedInterstitialAds();
    }
}

// ---- run bookkeeping ---------------------------------------------------------------------------

void AdManager::log(const std::string& line) {
    if (run_ != nullptr) {
        run_->log().info(line);
    }
}

void AdManager::joinRun(Host& host) {
    // A second facade in the same run stops here, so existing wrappers and the banner wish survive
    // and the teardown hook is not registered again.
    if (run_ == &host) {
        return;
    }
    if (run_ != nullptr) {
        resetClassWide();  // another host's run still held them: it cannot share them
    }
    // Set after the reset, which needs the old host to clear its unit reporter and then sets run_
    // to null.
    run_ = &host;
    bannerHeld_ = false;  // a new run's notice says again whether it needs the bottom edge
    bannerWanted_ = false;
    Host* self = &host;
    host.onTeardown(&arrayOfBanners, [self] {
        // If another host has taken over by the time this one is torn down, the class-wide fields
        // are no longer its own and must be left alone. The captured pointer is only compared, not
        // followed.
        if (run_ == self) {
            resetClassWide();
        }
    });
    if (auto* service = host.service<AdService>()) {
        service->setUnitReporter(&AdManager::unitReports);
    }
}

void AdManager::resetClassWide() {
    // Moved out first: a wrapper going away must not find the lists half emptied.
    auto banners = std::move(arrayOfBanners);
    auto mediumBanners = std::move(arrayOfMediumBanners);
    auto interstitials = std::move(arrayOfInititials);
    auto videos = std::move(arrayOfRewardedVideo);
    auto rewardedInterstitials = std::move(arrayOfRewardedInterstitial);
    // Makes each list explicitly empty instead of relying on the state a move leaves behind.
    arrayOfBanners.clear();
    arrayOfMediumBanners.clear();
    arrayOfInititials.clear();
    arrayOfRewardedVideo.clear();
    arrayOfRewardedInterstitial.clear();
    // Frees the slot so that the first facade of the next run can claim it.
    instance.reset();
    hideTheSmartBanner = false;
    bannerHeld_ = false;
    bannerWanted_ = false;
    appID.clear();
    // New arrays are assigned instead of clearing the old ones in place, because those are shared
    // with a facade's settings and clearing would empty the settings too.
    arrayOfBannerID = emptyIds();
    arrayOfMediumBannerID = emptyIds();
    arrayOfInterstitialID = emptyIds();
    arrayOfRewardedVideoID = emptyIds();
    arrayOfRewardedInterstitialID = emptyIds();
    if (run_ != nullptr) {
        // Needs the old host, so it comes before run_ is set to null. The reporter must be taken
        // back because it reads the class-wide lists.
        if (auto* service = run_->service<AdService>()) {
            service->setUnitReporter(nullptr);
        }
    }
    // The moved-out wrappers are destroyed only when this function returns, after this line. A
    // class-wide operation reached while they go away therefore finds no run and does nothing.
    run_ = nullptr;
}

// Builds a snapshot on each call. Indexes start again at 0 for each kind: two banners and one
// interstitial give banner 0, banner 1, interstitial 0. The ad pointers are borrowed from the
// wrappers, so they should not be kept beyond the run.
std::vector<AdUnitReport> AdManager::unitReports() {
    std::vector<AdUnitReport> out;
    auto add = [&out](const char* kind, int index, const std::string& unit, bool loaded,
                      bool showing, const void* ad) {
        out.push_back(AdUnitReport{kind, index, unit, loaded, showing, ad});
    };
    for (std::size_t i = 0; i < arrayOfBanners.size(); ++i) {
        const auto& b = *arrayOfBanners[i];
        add("banner", static_cast<int>(i), b.unitId(), b.IsLoaded(), b.IsShowing(), b.view());
    }
    for (std::size_t i = 0; i < arrayOfMediumBanners.size(); ++i) {
        const auto& b = *arrayOfMediumBanners[i];
        add("mediumBanner", static_cast<int>(i), b.unitId(), b.IsMediumBannerLoaded(),
            b.IsMediumBannerShowing(), b.view());
    }
    for (std::size_t i = 0; i < arrayOfInititials.size(); ++i) {
        const auto& w = *arrayOfInititials[i];
        // For interstitials and both rewarded kinds the showing field is a fixed false, so the
        // report does not tell whether one is on the screen. For interstitials
        // isInterstitialShowing answers that.
        add("interstitial", static_cast<int>(i), w.unitId(), w.IsLoaded(), false, w.ad());
    }
    for (std::size_t i = 0; i < arrayOfRewardedVideo.size(); ++i) {
        const auto& w = *arrayOfRewardedVideo[i];
        add("rewardedVideo", static_cast<int>(i), w.unitId(), w.IsLoaded(), false, w.ad());
    }
    for (std::size_t i = 0; i < arrayOfRewardedInterstitial.size(); ++i) {
        const auto& w = *arrayOfRewardedInterstitial[i];
        add("rewardedInterstitial", static_cast<int>(i), w.unitId(), w.IsLoaded(), false, w.ad());
    }
    return out;
}

}  // namespace gf
