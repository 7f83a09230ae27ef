// Taps as a player makes them, for tests of what a scene's buttons do: a run of the game at a
// phone's screen size, reached into a state (a scene, a panel) by tapping, then tapped at screen
// positions with the primary pointer going down and up, the same path the window's mouse, the
// page's touch and the driver's pointer take. Every button can report its presses to a recorder,
// so a test sees exactly which buttons acted on a tap.
//
//     TapRun run(Vec2(390, 844));
//     ASSERT_TRUE(run.loadMenu());
//     run.settle();
//     run.tapButton("SettingsButton");   // at its centre, checked to be tappable there
//     run.recordTaps();
//     run.tap(Vec2(10, 10));
//     EXPECT_TRUE(run.taps().empty());
//
// A new scene or panel state is a row of TapState (see ui_taps_test.cpp): how to reach it from a
// fresh run, and which buttons it offers.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/FlowFixture.h"
#include "host/core/TypeRegistry.h"
#include "host/input/Input.h"
#include "host/render/Camera.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Text.h"
#include "host/ui/UiSystem.h"
#include "platform/adsim/AdSimService.h"

namespace gf::test {

// Collects the names of the buttons whose press ran (one binding appended to every button).
class TapRecorder : public Component {
  public:
    static void declare(TypeDecl<TapRecorder>& d) { d.op("tapped", &TapRecorder::tapped); }
    void tapped(const std::string& button) { names.push_back(button); }
    std::vector<std::string> names;
};

// A button as the player sees it now: where it is drawn, and whether a tap at its centre
// reaches it (nothing drawn over it there, no ad over it).
struct DrawnButton {
    const Entity* entity = nullptr;
    std::string name;
    Rect rect;
    bool tappable = false;
    float labelPixels = 0.0f;
};

// Whether two drawn rectangles share more than `slack` pixels each way (edges that touch do not).
inline bool overlap(const Rect& a, const Rect& b, float slack = 0.0f) {
    return a.x + slack < b.x + b.width && b.x + slack < a.x + a.width &&
           a.y + slack < b.y + b.height && b.y + slack < a.y + a.height;
}

// Whether a rectangle lies whole on the screen, half a pixel of rounding allowed.
inline bool onScreen(const Rect& r, Vec2 screen) {
    constexpr float slack = 0.5f;
    return r.x >= -slack && r.y >= -slack && r.x + r.width <= screen.x + slack &&
           r.y + r.height <= screen.y + slack;
}

// A text label as drawn now, with its size in screen pixels.
struct DrawnText {
    const Entity* entity = nullptr;
    std::string name;
    std::string text;
    Rect rect;
    float pixels = 0.0f;
};

class TapRun : public FlowFixture {
  public:
    explicit TapRun(Vec2 screen, HostConfig config = gameHostConfig())
        : FlowFixture(std::move(config)) {
        host().setScreenSize(screen);
        host().types().add<TapRecorder>("TapRecorder");
        // The facade with the game's own switches: a banner on top, interstitials.
        AdManager& facade = *AdManager::instance;
        facade.waitForRewardedAds = 2.0f;
        facade.enableTestAds = true;
        facade.enableSmartBanner = true;
        facade.enableInterstitial = true;
        facade.android_AppID = "ca-app-pub-3940256099942544~3347511713";
        facade.Android_arrayOfBannerID->push_back("ca-app-pub-3940256099942544/6300978111");
        facade.Android_arrayOfInterstitialID->push_back("ca-app-pub-3940256099942544/1033173712");
    }
    void TestBody() override {}

    using FlowFixture::bots;
    using FlowFixture::find;
    using FlowFixture::frames;
    using FlowFixture::host;
    using FlowFixture::label;
    using FlowFixture::loadLevel;
    using FlowFixture::loadMenu;
    using FlowFixture::loadScene;
    using FlowFixture::playerFighters;
    using FlowFixture::seconds;
    using FlowFixture::shown;
    using FlowFixture::stored;
    using FlowFixture::ui;

    UiSystem& uiSystem() { return *host().service<UiSystem>(); }
    AdSimulator& ads() { return host().service<AdSimService>()->simulator(); }

    // A few frames for first-frame hooks and the button rules.
    void settle() { frames(3); }

    // Pointer down at `at`, a frame, up at `at`, a frame: one tap.
    void tap(Vec2 at) {
        host().input().queuePointer(PointerPhase::Down, at);
        frames(1);
        host().input().queuePointer(PointerPhase::Up, at);
        frames(1);
    }
    // The player's finger: down on the body of `from` (a little above its feet), over to the
    // body of `onto` (its `ontoOccurrence`-th of that name), up there.
    void drag(const std::string& from, const std::string& onto, int ontoOccurrence = 0) {
        Entity* a = find(from);
        Entity* b = find(onto, ontoOccurrence);
        ASSERT_TRUE(a != nullptr && b != nullptr) << from << " / " << onto;
        auto body = [&](const Entity& e) {
            const Vec3 s =
                Camera::main(host())->worldToScreenPoint(e.position() + Vec3(0.0f, 0.35f, 0.0f));
            return Vec2(s.x, s.y);
        };
        const Vec2 start = body(*a);
        const Vec2 end = body(*b);
        host().input().queuePointer(PointerPhase::Down, start);
        frames(2);
        for (int i = 1; i <= 6; ++i) {
            host().input().queuePointer(PointerPhase::Move, start + (end - start) * (i / 6.0f));
            frames(1);
        }
        host().input().queuePointer(PointerPhase::Up, end);
        frames(3);
    }
    // A tap at the centre of the named button, which must be tappable there.
    void tapButton(const std::string& name) {
        for (const DrawnButton& b : drawnButtons()) {
            if (b.name == name) {
                ASSERT_TRUE(b.tappable) << name << " is drawn but a tap at its centre misses it";
                tap(b.rect.center());
                return;
            }
        }
        FAIL() << "no button " << name << " is drawn";
    }

    // Every button drawn now, in drawing order.
    std::vector<DrawnButton> drawnButtons() {
        std::vector<DrawnButton> out;
        UiSystem& ui = uiSystem();
        for (const UiElement& e : ui.layout(host())) {
            auto* b = objectCast<Button>(e.widget);
            if (b == nullptr) {
                continue;
            }
            const Vec2 centre = e.rect.center();
            out.push_back(DrawnButton{e.entity, e.entity->name(), e.rect,
                                      !ui.coveredAt(centre) && ui.buttonAt(host(), centre) == b,
                                      Button::labelPixels(e.rect.height, e.canvas->scaleFactor())});
        }
        return out;
    }
    std::set<std::string> tappableButtons() {
        std::set<std::string> out;
        for (const DrawnButton& b : drawnButtons()) {
            if (b.tappable) {
                out.insert(b.name);
            }
        }
        return out;
    }
    // Every non-empty text label drawn now.
    std::vector<DrawnText> drawnTexts() {
        std::vector<DrawnText> out;
        for (const UiElement& e : uiSystem().layout(host())) {
            auto* t = objectCast<Text>(e.widget);
            if (t != nullptr && !t->text().empty()) {
                out.push_back(DrawnText{e.entity, e.entity->name(), t->text(), e.rect,
                                        static_cast<float>(t->fontSize) * e.canvas->scaleFactor()});
            }
        }
        return out;
    }

    // From now on every button reports its presses to taps() (buttons made later do not).
    void recordTaps() {
        Entity& e = host().createEntity("TapRecorder");
        host().markSurvive(e);
        recorder_ = Ref<TapRecorder>(&e.addComponent<TapRecorder>());
        host().forEachEntity([&](Entity& entity) {
            if (auto* b = entity.getComponent<Button>()) {
                b->onClick.push_back(
                    Binding{Ref<Entity>(&e), "TapRecorder", "tapped", {OpArg(entity.name())}});
            }
        });
    }
    std::vector<std::string> taps() {
        TapRecorder* r = recorder_.get();
        return r != nullptr ? r->names : std::vector<std::string>{};
    }

    // Every load the simulated network has waiting completes (banners, interstitials, rewarded).
    void fillAds() {
        for (int i = 0; i < 20; ++i) {
            ads().waitIdle();
            while (ads().completeLoad()) {
                ads().waitIdle();
            }
            frames(1);
        }
    }
    // The banner as a player sees it in every scene that asks for one: the network filled, and
    // the facade's wait before it shows the banner over.
    void showBanner() {
        fillAds();
        seconds(3.0);
        fillAds();
        ASSERT_FALSE(banners().empty()) << "no banner came";
    }
    // The banners on screen now (not the full-screen ads).
    std::vector<Rect> banners() {
        std::vector<Rect> out;
        for (const AdOverlay& ad : ads().overlays()) {
            if (!ad.fullScreen) {
                out.push_back(Rect{ad.x, ad.y, ad.width, ad.height});
            }
        }
        return out;
    }
    // Waits for the full-screen ad that the game asked for and closes it, as the player does.
    void closeInterstitial() {
        for (int i = 0; i < 120 && !ads().blocksInput(); ++i) {
            ads().waitIdle();
            frames(1);
        }
        ASSERT_TRUE(ads().blocksInput()) << "no interstitial came";
        ASSERT_TRUE(ads().close());
        ads().waitIdle();
        frames(2);
    }

  private:
    Ref<TapRecorder> recorder_;
};

// A state a player can reach: how to get there from a fresh run by taps (and the game's own
// events), and the buttons a tap can reach there.
struct TapState {
    std::string name;
    std::function<void(TapRun&)> reach;
    std::set<std::string> tappable;
};

}  // namespace gf::test
