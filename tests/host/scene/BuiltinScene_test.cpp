// A scene that uses every built-in component loads, works and dumps its declared fields; a
// wrong field or value in any of them is refused with the loader's one clear message.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "TestPaths.h"
#include "host/ServiceFixtures.h"
#include "host/audio/AudioSource.h"
#include "host/audio/AudioSystem.h"
#include "host/builtins/Builtins.h"
#include "host/nav/NavMeshAgent.h"
#include "host/render/MeshRenderer.h"
#include "host/render/ParticleSystem.h"
#include "host/scene/SceneLoader.h"
#include "host/ui/Button.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiSystem.h"
#include "platform/script/StateDump.h"

namespace gf::test {
namespace {

using ::testing::HasSubstr;

// Fills a fresh registry through registerBuiltins, so the list comes from the registration code
// and not from a copy kept here. The tests that loop over it pick up a newly registered type by
// themselves.
std::vector<std::string> builtinTypeNames() {
    TypeRegistry types;
    registerBuiltins(types);
    std::vector<std::string> names;
    for (const TypeInfo* t : types.all()) {
        names.push_back(t->name);
    }
    return names;
}

class BuiltinScene : public ::testing::Test, public ServiceHost {
  protected:
    // The fatal assertion works here because this helper returns void, but it leaves only load():
    // a test that calls it carries on after a failed load.
    void load() { ASSERT_TRUE(host.loadSceneFile(fixturesDir() + "/scenes/builtins.json", 3)); }
    // Builds a one-entity scene with one component and returns the loader's message.
    std::string refusal(const nlohmann::json& component) {
        // Nested braces become an object when each element is a pair starting with a string, and
        // otherwise an array. So "entities" and "components" are both one-element arrays, which
        // gives the path entities[0].components[0] that the tests look for.
        nlohmann::json scene = {{"entities", {{{"id", 1}, {"components", {component}}}}}};
        std::vector<std::unique_ptr<Entity>> roots;
        std::string error;
        bool ok = host.loader().buildSceneJson(scene, "bad.json", roots, error);
        // An accepted component yields a plain word that holds neither the file name nor a path,
        // so callers' substring checks fail and print "accepted" as the reason.
        return ok ? std::string("accepted") : error;
    }
};

TEST_F(BuiltinScene, UsesEveryBuiltinComponentAndLoads) {
    load();
    std::set<std::string> used;
    // Collects the registered name of each component in the loaded scene. The set folds repeats
    // together, since several entities may carry the same type.
    host.forEachEntity([&](Entity& e) {
        for (const auto& c : e.components()) {
            used.insert(host.types().typeOf(*c)->name);
        }
    });
    for (const std::string& name : builtinTypeNames()) {
        // Checks one direction only: each built-in must appear in the scene. The expectation is
        // non-fatal, so one run lists all the missing names.
        EXPECT_TRUE(used.count(name)) << name << " is missing from the fixture scene";
    }
}

TEST_F(BuiltinScene, DumpShowsTheDeclaredFields) {
    load();
    frames(1);
    StateDump dump(host);
    // An absent path becomes a string with the dump's reason, so an equality check fails and shows
    // why. In the lines that call get<double>() that string throws a type error instead, which
    // also fails the test.
    auto value = [&](const std::string& path) {
        auto found = dump.lookup(path);
        return found.value ? *found.value : nlohmann::json("absent: " + found.absent);
    };
    EXPECT_EQ(value("entity.Main Camera.components.Camera.fieldOfView"), 55.0);
    EXPECT_EQ(value("entity.Tile.components.MeshRenderer.material"), "materials/tile.json");
    // 0.8 has no exact binary form, so it needs a tolerance, while 55.0 and 4.0 are exact in float
    // and double and can be compared directly.
    EXPECT_NEAR(value("entity.Tile.components.MeshRenderer.colors._Color.0").get<double>(), 0.8,
                1e-6);
    // A material written inline dumps as an object with its own fields, whereas the Tile material
    // above dumps as its path.
    EXPECT_EQ(value("entity.robot_mk1.components.SkinnedMeshRenderer.material.name"), "Metal");
    EXPECT_EQ(value("entity.robot_mk1.components.Animator.motion"), "Idle");
    EXPECT_EQ(value("entity.Robot.components.Animation.playing"), "Idle");
    EXPECT_EQ(value("entity.Robot.components.CapsuleCollider.direction"), 1);
    EXPECT_NEAR(value("entity.Meter.components.Image.fillAmount").get<double>(), 0.8, 1e-6);
    EXPECT_EQ(value("entity.CoinText.components.Text.text"), "10");
    EXPECT_EQ(value("entity.AttackButton.components.Button.shown"), true);
    EXPECT_EQ(value("entity.AttackButton.components.Button.onClick.0.op"), "stop");
    EXPECT_EQ(value("entity.Volume.components.Slider.value"), 4.0);
    EXPECT_EQ(value("entity.Burst.components.ParticleSystem.isPlaying"), false);
    EXPECT_EQ(value("entity.Speaker.components.AudioSource.clip"), "sounds/beep.json");
    // "#1" picks the second AudioSource on the entity, counting from zero; the bare type name
    // gives the first.
    EXPECT_EQ(value("entity.Speaker.components.AudioSource#1.clip.name"), "hum");
    EXPECT_EQ(value("entity.Speaker.components.AudioSource.outputAudioMixerGroup"), "SFX");
    EXPECT_EQ(value("entity.Meter Handle.components.HandleMover.moving"), true);
    EXPECT_EQ(value("entity.Meter Handle.components.Rigidbody2D.bodyType"), 1);
    EXPECT_EQ(value("entity.Zone.components.CircleCollider2D.isTrigger"), true);
    EXPECT_EQ(value("entity.Robot.components.NavMeshAgent.isStopped"), false);
}

TEST_F(BuiltinScene, DataIsSharedAndControlsWork) {
    load();
    Entity* first = host.find("Tile");
    // The second argument is a zero-based index among entities of the same name, so this is the
    // second Tile.
    Entity* second = host.find("Tile", 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getComponent<MeshRenderer>()->sharedMaterial(),
              second->getComponent<MeshRenderer>()->sharedMaterial());
    auto speakers = host.find("Speaker")->getComponentsInChildren<AudioSource>();
    // Fatal, because the lines below index both elements. The search includes the Speaker entity's
    // own components, not just those of its children.
    ASSERT_EQ(speakers.size(), 2u);
    EXPECT_EQ(speakers[0]->outputAudioMixerGroup, speakers[1]->outputAudioMixerGroup);
    EXPECT_FLOAT_EQ(speakers[0]->gain(), 0.45f);

    // The attack button sits bottom centre, 40 px above the edge of the 720 x 1280 screen.
    Entity* attack = host.find("AttackButton");
    Rect r = attack->getComponent<RectTransform>()->screenRect(host);
    // Worked out from the top left: the centre is 240 + 240 / 2 = 360, half of 720, and the lower
    // edge is 1160 + 80 = 1240, which is 1280 - 40.
    EXPECT_EQ(r, (Rect{240, 1160, 240, 80}));
    // The press is only queued, so a frame must run before its effects can be checked. That one
    // press has to both stop the agent and emit the particles.
    host.service<UiSystem>()->queuePress(*attack->getComponent<Button>());
    frames(1);
    EXPECT_TRUE(host.find("Robot")->getComponent<NavMeshAgent>()->isStopped());
    EXPECT_EQ(host.find("Burst")->getComponent<ParticleSystem>()->particles().size(), 12u);
}

TEST_F(BuiltinScene, AWrongFieldInAnyBuiltinIsRefusedClearly) {
    for (const std::string& type : builtinTypeNames()) {
        SCOPED_TRACE(type);
        // The test relies on no built-in declaring a field called "colour"; a type that gained one
        // would fail here.
        std::string error = refusal({{"type", type}, {"colour", 1}});
        EXPECT_THAT(
            error,
            HasSubstr("bad.json: entities[0].components[0].colour: expected a field of " + type));
    }
}

TEST_F(BuiltinScene, AWrongValueIsRefusedClearly) {
    // The component is JSON text, and the message is a fragment expected somewhere in the error,
    // not the whole of it.
    struct Case {
        const char* component;
        const char* message;
    };
    const Case cases[] = {
        {R"({"type": "Camera", "fieldOfView": "wide"})", "fieldOfView: expected number"},
        {R"({"type": "CapsuleCollider", "direction": 3})", "direction: expected axis 0 (x)"},
        {R"({"type": "Rigidbody2D", "bodyType": 5})", "bodyType: expected body type"},
        {R"({"type": "Canvas", "renderMode": 2})", "renderMode: expected render mode"},
        {R"({"type": "Text", "alignment": -1})", "alignment: expected alignment"},
        {R"({"type": "Image", "fillMethod": 7})", "fillMethod: expected fill method"},
        {R"({"type": "MeshRenderer", "shape": "cone"})", "shape: expected shape \"box\""},
        {R"({"type": "MeshRenderer", "material": "materials/none.json"})",
         "material: cannot use material \"materials/none.json\""},
        {R"({"type": "MeshRenderer", "material": "../outside.json"})",
         "material: expected a path that stays inside the assets folder"},
        {R"({"type": "MeshRenderer", "material": {"name": "M", "colors": {"_Color": "red"}}})",
         "material.colors._Color: expected colour"},
        {R"({"type": "MeshRenderer", "material": {"shading": "toon"}})",
         "material.shading: expected shading"},
        {R"({"type": "AudioSource", "clip": "sounds/beep.mp3"})",
         "clip: expected a sound path ending in .json (recipe) or .wav"},
        {R"({"type": "AudioSource", "clip": {"kind": "tone", "wave": "noise"}})",
         "clip.wave: expected \"sine\""},
        {R"({"type": "AudioSource", "outputAudioMixerGroup": {"volume": 1}})",
         "outputAudioMixerGroup: expected a mixer group with \"name\""},
        {R"({"type": "Animation", "clips": [{"name": "A", "position": [{"time": 1, "value": [0, 0, 0]},
            {"time": 0.5, "value": [0, 0, 0]}]}]})",
         "clips[0].position[1].time: expected a time not below 0"},
        {R"({"type": "Animation", "clips": [{"length": 1}]})",
         "clips[0]: expected an animation clip with \"name\""},
        {R"({"type": "Animator", "states": [{"name": "S", "motion": "M", "conditions": {"a": 1}}]})",
         "states[0].conditions.a: expected bool"},
        {R"({"type": "Button", "onClick": [{"target": 99, "component": "Camera", "op": "x"}]})",
         "onClick[0]"},
        {R"({"type": "ParticleSystem", "isPlaying": true})", "isPlaying: this field is read-only"},
        {R"({"type": "Slider", "value": [1]})", "value: expected number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // Parsing throws on malformed JSON, so a typo in the table fails the test and cannot pass
        // for a refusal by the loader.
        std::string error = refusal(nlohmann::json::parse(c.component));
        // The closing dot requires the error to name something inside the component, not just the
        // component itself.
        EXPECT_THAT(error, HasSubstr("bad.json: entities[0].components[0]."));
        EXPECT_THAT(error, HasSubstr(c.message));
    }
}

}  // namespace
}  // namespace gf::test
