// The robot showcase of the menu: opened from its menu button, every kind in a lineup with its own
// camera, the chosen one marked and described, stepped through and closed again, giving the menu
// back.
#include "GameFixture.h"
#include "flow/LevelProgress.h"
#include "flow/Robot_levelloder.h"
#include "host/prefs/PreferenceStore.h"
#include "host/render/Animation.h"
#include "host/render/Camera.h"
#include "host/render/Renderer.h"
#include "host/ui/Button.h"
#include "host/ui/GuiSystem.h"
#include "host/ui/RecordingGui.h"
#include "host/ui/Text.h"
#include "presentation/Robot_CameraControll.h"
#include "presentation/Robot_Merge_Controll.h"
#include "presentation/Robot_Showcase.h"

namespace gf::test {
namespace {

using json = nlohmann::json;

// Puts the showcase template into a small scene of its own with just the parts of a menu that it
// works with, so the tests do not depend on the contents of the real menu file. Every test starts
// with the showcase closed and showcase_ set.
class ShowcaseTest : public GameFixture {
  protected:
    void SetUp() override {
        // The menu's own camera and a full-screen menu panel held by the menu loader.
        json scene = {
            {"entities",
             {{{"id", 1}, {"name", "MainCamera"}, {"components", {{{"type", "Camera"}}}}},
              {{"id", 2},
               {"name", "MenuLoader"},
               {"components", {{{"type", "Robot_levelloder"}, {"Menu", 11}, {"Loading", 21}}}}},
              {{"id", 10},
               {"name", "MenuCanvas"},
               {"components", {{{"type", "Canvas"}}}},
               {"children",
                {{{"id", 11}, {"name", "MenuPanel"}},
                 {{"id", 21}, {"name", "LoadingPanel"}, {"active", false}}}}},
              {{"id", 30}, {"template", "templates/robot_showcase.json"}}}}};
        // The loader refers to its two panels by id, 11 and 21. The loading panel starts hidden,
        // as it is when a menu has just opened.
        ASSERT_TRUE(loadSceneJson(scene, 0));
        frames(1);
        // The pointer is not owned and is good only while this scene stays loaded.
        showcase_ = component<Robot_Showcase>("RobotShowcase");
        ASSERT_NE(showcase_, nullptr);
    }
    Robot_Showcase& showcase() { return *showcase_; }
    bool shown(const std::string& name) {
        Entity* e = find(name);
        return e != nullptr && e->activeInHierarchy();
    }
    // The entity by name whether or not it is shown.
    Entity* any(const std::string& name) {
        Entity* found = nullptr;
        host().forEachEntity([&](Entity& e) {
            if (found == nullptr && e.name() == name) {
                found = &e;
            }
        });
        return found;
    }
    // The frame after the press lets everything that reacts once per frame catch up before the
    // caller looks. A button that is not found ends the helper but not the test.
    void press(const std::string& buttonEntity) {
        Entity* e = find(buttonEntity);
        ASSERT_NE(e, nullptr) << buttonEntity;
        e->getComponent<Button>()->press();
        frames(1);
    }
    // Labels of the immediate-mode buttons drawn last. An empty list is what the tests want, since
    // the showcase brings ordinary buttons.
    std::vector<std::string> guiLabels() {
        std::vector<std::string> out;
        for (const GuiItem& item : host().service<GuiSystem>()->recorder()->drawn()) {
            out.push_back(item.label);
        }
        return out;
    }

  private:
    Robot_Showcase* showcase_ = nullptr;
};

TEST_F(ShowcaseTest, ClosedItLeavesTheMenuAsItIsWithOnlyItsButtonShown) {
    EXPECT_TRUE(shown("MenuPanel"));
    EXPECT_TRUE(shown("ShowcaseButton"));
    EXPECT_FALSE(shown("ShowcaseView"));
    // The showcase has a camera of its own in the scene, which must not take over while it is
    // closed.
    EXPECT_EQ(&Camera::main(host())->entity(), find("MainCamera"));
    EXPECT_TRUE(guiLabels().empty());
    // While the menu makes way for the loading panel, the button goes with it.
    find("MenuLoader")->getComponent<Robot_levelloder>()->RobotGameplay();
    // The loader is called directly, without the showcase being told, so the showcase needs a
    // frame to notice and hide its button.
    frames(1);
    EXPECT_FALSE(shown("ShowcaseButton"));
}

TEST_F(ShowcaseTest, OpeningShowsEveryKindThroughItsOwnOrbitCameraWithTheFirstChosen) {
    press("ShowcaseButton");
    // Checked with ASSERT because the list is indexed below.
    ASSERT_EQ(showcase().models.size(), 6u);
    EXPECT_FALSE(shown("MenuPanel"));
    EXPECT_FALSE(shown("ShowcaseButton"));
    EXPECT_TRUE(shown("ShowcaseView"));
    Camera* main = Camera::main(host());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->entity().name(), "ShowcaseCamera");
    // The orbit control has to sit on the camera entity itself.
    EXPECT_NE(main->entity().getComponent<Robot_CameraControll>(), nullptr);

    for (const auto& m : showcase().models) {
        EXPECT_TRUE(m->activeInHierarchy()) << m->name();
    }
    Entity* first = showcase().models[0].get();
    EXPECT_EQ(find("ShowcaseKind")->getComponent<Text>()->text(), first->name());
    // models and kindInfo run in parallel: the text at an index describes the model at that index.
    EXPECT_EQ(find("ShowcaseInfo")->getComponent<Text>()->text(), showcase().kindInfo[0]);
    EXPECT_TRUE(first->getComponent<Animation>()->isPlaying());
    EXPECT_EQ(first->getComponent<Animation>()->current(), "ChasisIdle");
    // Only the place on the ground is compared; the height of the marker is left open.
    const Vec3 marker = find("ShowcaseMarker")->position();
    EXPECT_NEAR(marker.x, first->position().x, 1e-4f);
    EXPECT_NEAR(marker.z, first->position().z, 1e-4f);
    // Its own buttons run and fire the kinds; the models draw no buttons of their own.
    frames(1);
    EXPECT_TRUE(guiLabels().empty());
}

TEST_F(ShowcaseTest, TheArrowsStepThroughEveryKindAndWrapAround) {
    host().prefs().setInt(LevelProgress::kBestKindKey, 6);  // a player who has fielded them all
    press("ShowcaseButton");
    const auto& models = showcase().models;
    const std::size_t n = models.size();
    std::vector<std::string> seen;
    std::vector<std::string> info;
    for (std::size_t i = 0; i < n; ++i) {
        seen.push_back(find("ShowcaseKind")->getComponent<Text>()->text());
        info.push_back(find("ShowcaseInfo")->getComponent<Text>()->text());
        EXPECT_NEAR(find("ShowcaseMarker")->position().x, models[i]->position().x, 1e-4f);
        press("ShowcaseNext");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Scout", "Brawler", "Striker", "Crusher", "Warden",
                                              "Titan"}));
    EXPECT_EQ(info, showcase().kindInfo);
    EXPECT_EQ(find("ShowcaseKind")->getComponent<Text>()->text(), "Scout");
    press("ShowcasePrevious");
    EXPECT_EQ(find("ShowcaseKind")->getComponent<Text>()->text(), "Titan");
    for (const auto& m : models) {
        EXPECT_TRUE(m->activeInHierarchy());
    }
}

TEST_F(ShowcaseTest, EachKindHasTheModelControlWithItsClipsGunFireAndDye) {
    host().prefs().setInt(LevelProgress::kBestKindKey, 6);  // none of them a silhouette
    press("ShowcaseButton");
    for (std::size_t i = 0; i < showcase().models.size(); ++i) {
        Entity& model = *showcase().models[i];
        auto* control = model.getComponent<Robot_Merge_Controll>();
        ASSERT_NE(control, nullptr) << model.name();
        EXPECT_FALSE(control->showButtons);
        EXPECT_TRUE(control->ChildToControll);
        EXPECT_TRUE(control->gunFire1 && control->gunFire2);
        ASSERT_NE(control->ChildToControll->getComponent<Animation>(), nullptr);
        for (const auto* c : {&control->chasisIdle, &control->chasisRun}) {
            EXPECT_NE(model.getComponent<Animation>()->findClip(c->name), nullptr) << c->name;
        }
        for (const auto* c : {&control->bodyIdle, &control->bodyRun}) {
            EXPECT_NE(control->ChildToControll->getComponent<Animation>()->findClip(c->name),
                      nullptr)
                << c->name;
        }
        // Shown for a frame: every part wears the kind's colour.
        for (Renderer* r : model.getComponentsInChildren<Renderer>()) {
            EXPECT_EQ(r->color("_DyeColor"), control->teamColor) << r->entity().name();
        }
    }
    // Run and fire the chosen kind with the showcase's buttons; the others stay as they were.
    press("ShowcaseNext");
    press("ShowcaseRun");
    press("ShowcaseFire");
    frames(1);
    Entity& model = *showcase().models[1];
    auto* control = model.getComponent<Robot_Merge_Controll>();
    EXPECT_EQ(model.getComponent<Animation>()->current(), "ChasisRun");
    EXPECT_TRUE(control->gunFire1->activeInHierarchy());
    EXPECT_FALSE(
        showcase().models[0]->getComponent<Robot_Merge_Controll>()->gunFire1->activeSelf());
    EXPECT_EQ(find("ShowcaseRun")->getComponent<Button>()->label, "Idle");
    EXPECT_EQ(find("ShowcaseFire")->getComponent<Button>()->label, "Stop Fire");
    // Stepping on shows the next kind's own state.
    press("ShowcaseNext");
    EXPECT_EQ(find("ShowcaseRun")->getComponent<Button>()->label, "Run");
    EXPECT_EQ(find("ShowcaseFire")->getComponent<Button>()->label, "Start Fire");
}

TEST_F(ShowcaseTest, ClosingGivesTheMenuAndItsCameraBack) {
    host().prefs().setInt(LevelProgress::kBestKindKey, 6);
    press("ShowcaseButton");
    press("ShowcaseNext");
    press("ShowcaseClose");
    EXPECT_TRUE(shown("MenuPanel"));
    EXPECT_FALSE(shown("ShowcaseView"));
    frames(1);
    EXPECT_TRUE(shown("ShowcaseButton"));
    EXPECT_EQ(&Camera::main(host())->entity(), find("MainCamera"));
    EXPECT_TRUE(guiLabels().empty());
    // Opened again, it shows the kind it was closed on.
    press("ShowcaseButton");
    EXPECT_EQ(find("ShowcaseKind")->getComponent<Text>()->text(), showcase().models[1]->name());
}

// A kind the player has not made yet stands as a flat shape without a name; what the player has
// made by a merge or fielded at an attack shows as itself. A damaged entry unlocks nothing.
TEST_F(ShowcaseTest, KindsNotYetMadeStandAsLockedSilhouettes) {
    struct Case {
        const char* what;
        int kindsMade;  // -1: not stored
        int bestKind;   // 0: not stored
        std::vector<bool> known;
    };
    const Case cases[] = {
        {"a first run", -1, 0, {true, false, false, false, false, false}},
        {"a brawler and a warden merged", 2 | 16, 0, {true, true, false, false, true, false}},
        {"a crusher fielded", -1, 4, {true, true, true, true, false, false}},
        {"a damaged entry", -7, 0, {true, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host().prefs().deleteKey(LevelProgress::kKindsMadeKey);
        host().prefs().deleteKey(LevelProgress::kBestKindKey);
        if (c.kindsMade != -1) {
            host().prefs().setInt(LevelProgress::kKindsMadeKey, c.kindsMade);
        }
        if (c.bestKind != 0) {
            host().prefs().setInt(LevelProgress::kBestKindKey, c.bestKind);
        }
        SetUp();  // the menu loads again, as it does after every level
        press("ShowcaseButton");
        frames(1);
        const Color locked = showcase().lockedColor;
        for (std::size_t i = 0; i < showcase().models.size(); ++i) {
            Entity& model = *showcase().models[i];
            SCOPED_TRACE(model.name());
            for (Renderer* r : model.getComponentsInChildren<Renderer>()) {
                const bool flat = r->drawnMaterial()->shading == "unlit" &&
                                  r->color("_Color") == locked && r->color("_DyeColor") == locked;
                EXPECT_EQ(flat, !c.known[i]) << r->entity().name();
            }
            for (Text* tag : model.getComponentsInChildren<Text>()) {
                EXPECT_EQ(tag->text() == "?", !c.known[i]);
            }
            // The chosen kind's lines and toggles.
            const std::string kind = find("ShowcaseKind")->getComponent<Text>()->text();
            const std::string info = find("ShowcaseInfo")->getComponent<Text>()->text();
            if (c.known[i]) {
                EXPECT_EQ(kind, model.name());
                EXPECT_EQ(info, showcase().kindInfo[i]);
                EXPECT_TRUE(shown("ShowcaseRun"));
                EXPECT_TRUE(shown("ShowcaseFire"));
            } else {
                EXPECT_EQ(kind, "Locked");
                EXPECT_EQ(info, "Merge two " + showcase().models[i - 1]->name() + "s to make it");
                EXPECT_FALSE(shown("ShowcaseRun"));
                EXPECT_FALSE(shown("ShowcaseFire"));
            }
            press("ShowcaseNext");
        }
    }
}

// The shipped menu: what the menu itself stands in the world (its robot on the pedestal) must
// not show through the showcase camera, and is back when the showcase closes.
class ShowcaseOnTheMenu : public GameFixture {};

TEST_F(ShowcaseOnTheMenu, NothingOfTheMenuStandsInTheShowcasesView) {
    for (Vec2 screen : {Vec2(720, 1280), Vec2(360, 640)}) {
        SCOPED_TRACE(screen.x);
        host().setScreenSize(screen);
        ASSERT_TRUE(loadScene("scenes/00_menu.json", 0));
        frames(1);
        auto* showcase = component<Robot_Showcase>("RobotShowcase");
        ASSERT_NE(showcase, nullptr);
        Entity* view = nullptr;  // hidden until the showcase opens
        host().forEachEntity([&](Entity& e) {
            if (view == nullptr && e.name() == "ShowcaseView") {
                view = &e;
            }
        });
        ASSERT_NE(view, nullptr);
        auto inView = [&](const Entity& e) {
            for (const Entity* p = &e; p != nullptr; p = p->parent()) {
                if (p == view) {
                    return true;
                }
            }
            return false;
        };
        // The menu's renderers with a corner of their shape where the main camera sees it.
        auto menuModelsSeen = [&] {
            std::vector<std::string> seen;
            const Camera* camera = Camera::main(host());
            for (Renderer* r : host().componentsOfType<Renderer>()) {
                if (!r->isActiveAndEnabled() || inView(r->entity())) {
                    continue;
                }
                const glm::mat4 m = r->entity().worldMatrix();
                for (int corner = 0; corner < 8; ++corner) {
                    const Vec3 local =
                        r->size * 0.5f *
                        Vec3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
                    const Vec3 p = camera->worldToScreenPoint(Vec3(m * glm::vec4(local, 1.0f)));
                    if (p.z > 0.0f && p.x >= 0.0f && p.x <= screen.x && p.y >= 0.0f &&
                        p.y <= screen.y) {
                        seen.push_back(r->entity().name());
                        break;
                    }
                }
            }
            return seen;
        };
        const std::vector<std::string> onTheMenu = menuModelsSeen();
        EXPECT_FALSE(onTheMenu.empty());  // the menu's robot, seen by the menu's camera
        showcase->Open();
        frames(90);  // the orbit camera eases back to where it shows the whole lineup
        ASSERT_EQ(Camera::main(host())->entity().name(), "ShowcaseCamera");
        EXPECT_EQ(menuModelsSeen(), std::vector<std::string>{});
        showcase->Close();
        frames(2);
        EXPECT_EQ(menuModelsSeen(), onTheMenu);
    }
}

}  // namespace
}  // namespace gf::test
