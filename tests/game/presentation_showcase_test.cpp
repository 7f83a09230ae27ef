// The robot showcase of the menu: opened from its menu button, one kind at a time on the turning
// table with its own camera, stepped through and closed again, giving the menu back.
#include "GameFixture.h"
#include "flow/Robot_levelloder.h"
#include "host/Animation.h"
#include "host/Button.h"
#include "host/Camera.h"
#include "host/GuiSystem.h"
#include "host/RecordingGui.h"
#include "host/Renderer.h"
#include "host/Text.h"
#include "presentation/Robot_CameraControll.h"
#include "presentation/Robot_Merge_Controll.h"
#include "presentation/Robot_Showcase.h"

namespace gf::test {
namespace {

using json = nlohmann::json;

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
        ASSERT_TRUE(loadSceneJson(scene, 0));
        frames(1);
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
    void press(const std::string& buttonEntity) {
        Entity* e = find(buttonEntity);
        ASSERT_NE(e, nullptr) << buttonEntity;
        e->getComponent<Button>()->press();
        frames(1);
    }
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
    EXPECT_EQ(&Camera::main(host())->entity(), find("MainCamera"));
    EXPECT_TRUE(guiLabels().empty());
    // While the menu makes way for the loading panel, the button goes with it.
    find("MenuLoader")->getComponent<Robot_levelloder>()->RobotGameplay();
    frames(1);
    EXPECT_FALSE(shown("ShowcaseButton"));
}

TEST_F(ShowcaseTest, OpeningShowsTheFirstKindThroughItsOwnOrbitCamera) {
    press("ShowcaseButton");
    EXPECT_TRUE(showcase().models.size() >= 2u);
    EXPECT_FALSE(shown("MenuPanel"));
    EXPECT_FALSE(shown("ShowcaseButton"));
    EXPECT_TRUE(shown("ShowcaseView"));
    Camera* main = Camera::main(host());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->entity().name(), "ShowcaseCamera");
    EXPECT_NE(main->entity().getComponent<Robot_CameraControll>(), nullptr);

    Entity* first = showcase().models[0].get();
    EXPECT_TRUE(first->activeInHierarchy());
    for (std::size_t i = 1; i < showcase().models.size(); ++i) {
        EXPECT_FALSE(showcase().models[i]->activeInHierarchy());
    }
    EXPECT_EQ(find("ShowcaseKind")->getComponent<Text>()->text(), first->name());
    EXPECT_TRUE(first->getComponent<Animation>()->isPlaying());
    EXPECT_EQ(first->getComponent<Animation>()->current(), "ChasisIdle");
    frames(1);
    EXPECT_EQ(guiLabels(), (std::vector<std::string>{"Run", "Start Fire"}));
    // The table turns under the model.
    const Quat before = find("Turntable")->rotation();
    frames(30);
    EXPECT_LT(std::abs(glm::dot(before, find("Turntable")->rotation())), 0.9999f);
}

TEST_F(ShowcaseTest, TheArrowsStepThroughEveryKindAndWrapAround) {
    press("ShowcaseButton");
    const auto& models = showcase().models;
    const std::size_t n = models.size();
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < n; ++i) {
        int active = 0;
        for (const auto& m : models) {
            active += m->activeInHierarchy() ? 1 : 0;
        }
        EXPECT_EQ(active, 1);
        seen.push_back(find("ShowcaseKind")->getComponent<Text>()->text());
        press("ShowcaseNext");
    }
    EXPECT_TRUE(models[0]->activeInHierarchy());
    EXPECT_EQ(seen, (std::vector<std::string>{"Scout", "Brawler", "Titan"}));
    press("ShowcasePrevious");
    EXPECT_TRUE(models[n - 1]->activeInHierarchy());
}

TEST_F(ShowcaseTest, EachKindHasTheModelControlWithItsClipsGunFireAndDye) {
    press("ShowcaseButton");
    for (std::size_t i = 0; i < showcase().models.size(); ++i) {
        Entity& model = *showcase().models[i];
        auto* control = model.getComponent<Robot_Merge_Controll>();
        ASSERT_NE(control, nullptr) << model.name();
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
        press("ShowcaseNext");
    }
    // Run and fire on the kind on the table.
    host().service<GuiSystem>()->recorder()->pressNext("Run");
    frames(1);
    host().service<GuiSystem>()->recorder()->pressNext("Start Fire");
    frames(2);
    Entity& model = *showcase().models[0];
    auto* control = model.getComponent<Robot_Merge_Controll>();
    EXPECT_EQ(model.getComponent<Animation>()->current(), "ChasisRun");
    EXPECT_TRUE(control->gunFire1->activeInHierarchy());
    EXPECT_EQ(guiLabels(), (std::vector<std::string>{"Idle", "Stop Fire"}));
}

TEST_F(ShowcaseTest, ClosingGivesTheMenuAndItsCameraBack) {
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
    EXPECT_TRUE(showcase().models[1]->activeInHierarchy());
}

}  // namespace
}  // namespace gf::test
