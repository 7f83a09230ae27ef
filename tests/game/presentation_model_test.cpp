// The model visual control: dye colour through the whole model and nowhere else, idle clips and
// hidden gun fire at creation, and the two immediate-mode toggles.
#include <vector>

#include "GameFixture.h"
#include "host/render/Animation.h"
#include "host/render/Renderer.h"
#include "host/scene/Material.h"
#include "host/ui/GuiSystem.h"
#include "host/ui/RecordingGui.h"
#include "presentation/Robot_Merge_Controll.h"

namespace gf::test {
namespace {

using json = nlohmann::json;

// The scenes here are built as JSON in code: small builders make clips, animations, renderers and
// entities, and modelScene assembles them into one robot and an unrelated bystander. A test passes
// overrides for the control's settings, loads the result, and reads back clips, active flags and
// renderer colours. Buttons go through the recording GUI, which lists what was drawn and feeds in
// presses by label. The builders' ids, child order and component order are relied on further down,
// so they have to change together with their users. The renderers use a real material asset, whose
// dye colour must stay equal to kShared.
const Color kShared(0.35f, 0.55f, 0.85f, 1.0f);  // "_DyeColor" of materials/player_metal.json
// The same colour as teamColor in modelScene, and different from kShared so that a renderer the
// dye missed can be told apart.
const Color kGreen(0.0f, 1.0f, 0.0f, 1.0f);

json clip(const std::string& name) {
    return {{"name", name}, {"length", 1.0}, {"loop", true}};
}

// Naming an autoClip makes the animation start by itself. Left out, nothing plays until the
// control starts a clip, so a clip seen playing is the control's work.
json animation(const std::vector<std::string>& names, const std::string& autoClip = "") {
    json clips = json::array();
    for (const auto& n : names) {
        clips.push_back(clip(n));
    }
    return {{"type", "Animation"},
            {"clips", clips},
            {"clip", autoClip},
            {"playAutomatically", !autoClip.empty()}};
}

// Every renderer names the same material file, so a dye written into the shared asset would show
// on the bystander too.
json renderer() {
    return {
        {"type", "MeshRenderer"}, {"shape", "box"}, {"material", "materials/player_metal.json"}};
}

// Lists are vectors: a one-element braced list given to a json parameter is an array for g++ but
// the element itself for clang.
json entity(int id, const std::string& name, std::vector<json> components,
            std::vector<json> children = {}, bool active = true) {
    return {{"id", id},
            {"name", name},
            {"active", active},
            {"components", components},
            {"children", children}};
}

// A model: chassis with a renderer, a body child without one whose descendants have renderers
// at several depths (one of them hidden), two gun-fire effects; and a bystander outside it.
json modelScene(json control, const std::string& chassisAutoClip = "") {
    // The numbers are entity ids from the tree below: 5 and 6 are the gun fires, 2 is the body.
    json base = {{"type", "Robot_Merge_Controll"},
                 {"teamColor", {0, 1, 0, 1}},
                 {"gunFire1", 5},
                 {"gunFire2", 6},
                 {"chasisIdle", "ChasisIdle"},
                 {"bodyIdle", "BodyIdle"},
                 {"chasisRun", "ChasisRun"},
                 {"bodyRun", "BodyRun"},
                 {"ChildToControll", 2}};
    // Replaces or adds top-level keys and keeps the rest: {"showButtons", false} adds a setting,
    // and a null bodyRun takes the place of "BodyRun".
    base.update(control);
    json eye = entity(7, "Eye", {renderer()}, {}, false);
    json head = entity(4, "Head", {renderer()}, {eye});
    json torso = entity(3, "Torso", {renderer()}, {head});
    json body =
        entity(2, "Body", {animation({"BodyIdle", "BodyRun"})},
               {torso, entity(5, "GunFire1", {renderer()}), entity(6, "GunFire2", {renderer()})});
    // The control is the third component and the robot the first entity; the last test edits the
    // scene through those positions.
    json model =
        entity(1, "Robot",
               {animation({"ChasisIdle", "ChasisRun"}, chassisAutoClip), renderer(), base}, {body});
    return {{"entities", {model, entity(8, "Bystander", {renderer()})}}};
}

class ModelControlTest : public GameFixture {
  protected:
    RecordingGui& gui() { return *host().service<GuiSystem>()->recorder(); }
    std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (const GuiItem& item : gui().drawn()) {
            out.push_back(item.label);
        }
        return out;
    }
    const std::string& chassisClip() { return find("Robot")->getComponent<Animation>()->current(); }
    const std::string& bodyClip() { return find("Body")->getComponent<Animation>()->current(); }
    // Takes 1 or 2, which are also the child indices because the torso is child 0. It works for a
    // hidden gun fire, which the tests need.
    Entity* fire(int n) {
        Entity* body = find("Body");
        return body->child(n);  // GunFire1 and GunFire2 follow the torso
    }
    // The press is only queued; the frame that follows draws the button and delivers it. The label
    // must therefore be the one the button carries at that moment.
    void press(const std::string& label) {
        gui().pressNext(label);
        frames(1);
    }
};

TEST_F(ModelControlTest, TheDyeReachesRenderersAtEveryDepthAndNoneOutside) {
    ASSERT_TRUE(loadSceneJson(modelScene(json::object())));
    frames(1);
    int dyed = 0;
    host().forEachEntity([&](Entity& e) {
        for (const auto& c : e.components()) {
            // The cast picks out renderers of any subclass among an entity's components.
            auto* r = dynamic_cast<Renderer*>(c.get());
            if (r == nullptr) {
                continue;
            }
            if (e.name() == "Bystander") {
                EXPECT_FALSE(r->hasOwnMaterial());
                EXPECT_EQ(r->color("_DyeColor"), kShared);
            } else {
                EXPECT_TRUE(r->hasOwnMaterial()) << e.name();
                EXPECT_EQ(r->color("_DyeColor"), kGreen) << e.name();
                // Counted because the checks above say nothing about renderers the walk never met.
                ++dyed;
            }
            // The shared material asset keeps its colour.
            EXPECT_EQ(r->sharedMaterial()->color("_DyeColor"), kShared);
        }
    });
    // Robot, Torso, Head, the hidden Eye and both gun fires; Body has no renderer.
    EXPECT_EQ(dyed, 6);
}

TEST_F(ModelControlTest, CreationStartsTheIdleClipsAndHidesTheGunFire) {
    ASSERT_TRUE(loadSceneJson(modelScene(json::object())));
    // No frame has run yet, so the clips and the hidden gun fire must already be in place once
    // loading returns.
    EXPECT_EQ(chassisClip(), "ChasisIdle");
    EXPECT_EQ(bodyClip(), "BodyIdle");
    EXPECT_FALSE(fire(1)->activeSelf());
    EXPECT_FALSE(fire(2)->activeSelf());
}

TEST_F(ModelControlTest, TheMotionButtonTwiceReturnsToRunAndTheIdleClips) {
    ASSERT_TRUE(loadSceneJson(modelScene(json::object())));
    frames(1);
    // The labels name what a press will do, not the present state: "Run" is offered while the
    // model idles.
    EXPECT_EQ(labels(), (std::vector<std::string>{"Run", "Start Fire"}));
    press("Run");
    EXPECT_EQ(chassisClip(), "ChasisRun");
    EXPECT_EQ(bodyClip(), "BodyRun");
    // An immediate-mode button gets its label in the same call that reports the press, so the
    // changed label can appear only in a later frame.
    frames(1);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Idle", "Start Fire"}));
    press("Idle");
    EXPECT_EQ(chassisClip(), "ChasisIdle");
    EXPECT_EQ(bodyClip(), "BodyIdle");
    frames(1);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Run", "Start Fire"}));
}

TEST_F(ModelControlTest, TheFireButtonShowsAndHidesBothGunFires) {
    ASSERT_TRUE(loadSceneJson(modelScene(json::object())));
    frames(1);
    press("Start Fire");
    EXPECT_TRUE(fire(1)->activeSelf());
    EXPECT_TRUE(fire(2)->activeSelf());
    frames(1);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Run", "Stop Fire"}));
    press("Stop Fire");
    EXPECT_FALSE(fire(1)->activeSelf());
    EXPECT_FALSE(fire(2)->activeSelf());
    // The motion toggle is a separate one.
    EXPECT_EQ(chassisClip(), "ChasisIdle");
}

TEST_F(ModelControlTest, WithoutItsButtonsTheTogglesStillWorkThroughTheirOperations) {
    ASSERT_TRUE(loadSceneJson(modelScene({{"showButtons", false}})));
    frames(1);
    EXPECT_TRUE(labels().empty());
    auto* control = find("Robot")->getComponent<Robot_Merge_Controll>();
    // Called directly, the toggles take effect at once: clips, gun fire and labels are read back
    // before another frame runs.
    control->ToggleMotion();
    control->ToggleFire();
    EXPECT_EQ(chassisClip(), "ChasisRun");
    EXPECT_TRUE(fire(1)->activeSelf());
    EXPECT_EQ(control->motionLabel(), "Idle");
    EXPECT_EQ(control->fireLabel(), "Stop Fire");
    frames(1);
    EXPECT_TRUE(labels().empty());
}

TEST_F(ModelControlTest, ClipsThatAreNotSetStopTheAnimation) {
    // The chassis plays its own default clip until the control stops it for want of an idle clip.
    ASSERT_TRUE(loadSceneJson(
        modelScene({{"chasisIdle", ""}, {"chasisRun", ""}, {"bodyRun", nullptr}}, "ChasisRun")));
    EXPECT_EQ(chassisClip(), "");
    EXPECT_EQ(bodyClip(), "BodyIdle");
    frames(1);
    press("Run");
    EXPECT_EQ(chassisClip(), "");
    EXPECT_EQ(bodyClip(), "");
}

TEST_F(ModelControlTest, EveryModelDrawsItsButtonsAtTheSamePlace) {
    json scene = modelScene(json::object());
    json second = scene["entities"][0];
    // A new id and name keep the copy distinct from the first robot. Its children are dropped
    // because they would repeat the ids 2 to 7.
    second["id"] = 101;
    second["name"] = "Robot2";
    second["children"] = json::array();
    // A bare control, without the copied references that would point at the first robot's body and
    // gun fires. It must draw its buttons all the same.
    second["components"][2] = {{"type", "Robot_Merge_Controll"}};
    scene["entities"].push_back(second);
    ASSERT_TRUE(loadSceneJson(scene));
    frames(1);
    const auto& drawn = gui().drawn();
    // Two buttons for each model, in drawing order: 0 and 1 belong to one, 2 and 3 to the other.
    // The size is asserted before the list is indexed.
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].rect, drawn[2].rect);
    EXPECT_EQ(drawn[1].rect, drawn[3].rect);
    EXPECT_EQ(drawn[0].rect.x, 10.0f);
    EXPECT_EQ(drawn[0].rect.y, 10.0f);
    // Both buttons must fit between y 10 and 110: one at y 60 with height 40 ends at 100 and
    // passes.
    EXPECT_LE(drawn[1].rect.y + drawn[1].rect.height, 110.0f);
    EXPECT_GT(drawn[1].rect.y, drawn[0].rect.y);
}

}  // namespace
}  // namespace gf::test
