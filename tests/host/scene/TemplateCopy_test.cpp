// Template copies built by the record of the prototype's build: the same tree as a build from the
// JSON, with every reference pointed at the copy's own entities, and kinds whose read changes
// shared state read again for every copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "host/HostFixtures.h"
#include "host/audio/AudioMixerGroup.h"
#include "host/audio/AudioSource.h"
#include "host/builtins/Builtins.h"
#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/render/MeshRenderer.h"
#include "host/scene/EntityTemplate.h"
#include "host/scene/SceneLoader.h"
#include "host/scene/TreeDescription.h"

namespace gf::test {
namespace {

// A nested template: its own ids, a reference between its children.
constexpr const char* kPart = R"({"id": 1, "name": "Part", "tag": "part",
  "components": [{"type": "Probe", "label": "part"}],
  "children": [{"id": 2, "name": "Bolt", "components": [{"type": "AllKinds", "e": 3, "probe": 1}]},
               {"id": 3, "name": "Nut", "layer": 4}]})";

// Every kind of field, references to children, to a nested copy's root and to its component,
// a switched-off component, an inline material and a collider's shape.
constexpr const char* kRich = R"({"id": 1, "name": "Rich", "tag": "rich", "layer": 2,
  "position": [1, 2, 3], "rotation": [10, 20, 30], "scale": [2, 2, 2],
  "components": [
    {"type": "AllKinds", "i": -4, "f": 0.25, "b": true, "s": "text", "v2": [3, 4], "v3": [5, 6, 7],
     "colour": [0.1, 0.2, 0.3], "q": [0, 0.7071068, 0, 0.7071068], "e": 3, "probe": 4,
     "tpl": "templates/part.json", "ints": [9, 8], "entities": [3, null, 1, 4], "pair": [1.5, 2.5],
     "mode": 1, "onClick": {"target": 3, "component": "Probe", "op": "add", "args": [2]},
     "ladder": ["templates/part.json", null]},
    {"type": "Probe", "label": "off", "enabled": false},
    {"type": "MeshRenderer", "material": {"name": "Paint", "colors": {"_Color": [1, 0, 0, 1]}}},
    {"type": "BoxCollider", "size": [1, 2, 3]}],
  "children": [
    {"id": 3, "name": "Arm", "layer": 5, "active": false, "position": [0, 1, 0],
     "components": [{"type": "Probe", "label": "arm"}],
     "children": [{"name": "Hand", "tag": "hand"}]},
    {"id": 4, "template": "templates/part.json", "name": "Leg", "tag": "leg", "active": false,
     "position": [0, -1, 0], "components": [{"type": "Probe", "label": "leg", "count": 3}]}]})";

constexpr const char* kSound = R"({"name": "Speaker", "components": [
  {"type": "AudioSource", "outputAudioMixerGroup": {"name": "sfx", "volume": 0.5}}]})";

class TemplateCopy : public ::testing::Test {
  protected:
    TemplateCopy() : host(config()) {
        installBuiltinServices(host);
        registerFixtureTypes(host.types());
    }
    ~TemplateCopy() override { std::filesystem::remove_all(assets); }

    HostConfig config() {
        std::filesystem::create_directories(assets + "/templates");
        for (auto [name, text] : {std::pair{"part", kPart}, {"rich", kRich}, {"sound", kSound}}) {
            std::ofstream(assets + "/templates/" + name + ".json") << text;
        }
        HostConfig c = fixtureConfig();
        c.assetsDir = assets;
        return c;
    }
    std::shared_ptr<const EntityTemplate> load(const std::string& name) {
        std::string error;
        auto tpl = host.loader().loadTemplate("templates/" + name + ".json", error);
        EXPECT_TRUE(tpl) << error;
        return tpl;
    }

    std::string assets = std::filesystem::temp_directory_path().string() + "/gearfuse_copies_" +
                         std::to_string(::getpid());
    Host host;
};

TEST_F(TemplateCopy, ACopyIsTheTreeItsJsonBuilds) {
    // The prototype is the build from the JSON; copies come from its record.
    for (const char* name : {"part", "rich", "sound"}) {
        SCOPED_TRACE(name);
        auto tpl = load(name);
        ASSERT_TRUE(tpl);
        const nlohmann::json fromJson = describeTree(host, *tpl->prototype());
        for (int copy = 0; copy < 2; ++copy) {
            std::string error;
            std::unique_ptr<Entity> built = host.loader().buildFromTemplate(*tpl, error);
            ASSERT_TRUE(built) << error;
            EXPECT_EQ(describeTree(host, *built), fromJson);
            EXPECT_NE(built->id(), tpl->prototype()->id());
        }
    }
    EXPECT_TRUE(load("part")->copiesByRecord());
    EXPECT_TRUE(load("rich")->copiesByRecord());
    EXPECT_FALSE(load("sound")->copiesByRecord()) << "a mixer group's read sets a shared volume";
}

TEST_F(TemplateCopy, EachCopysReferencesPointAtItsOwnEntities) {
    auto rich = load("rich");
    ASSERT_TRUE(rich);
    Ref<Entity> a = host.instantiate(*rich, Vec3(0), Quat(1, 0, 0, 0));
    Ref<Entity> b = host.instantiate(*rich, Vec3(0), Quat(1, 0, 0, 0));
    ASSERT_TRUE(a && b);
    for (Entity* copy : {a.get(), b.get()}) {
        const AllKinds& k = *copy->getComponent<AllKinds>();
        Entity* arm = copy->child(0);
        Entity* leg = copy->child(1);
        EXPECT_EQ(k.e.get(), arm);
        EXPECT_EQ(k.probe.get(), leg->getComponent<Probe>());
        ASSERT_EQ(k.entities.size(), 4u);
        EXPECT_EQ(k.entities[0].get(), arm);
        EXPECT_EQ(k.entities[1].get(), nullptr);
        EXPECT_EQ(k.entities[2].get(), copy);
        EXPECT_EQ(k.entities[3].get(), leg);
        EXPECT_EQ(k.onClick.target.get(), arm);
        // The nested copy: the entry's values over the part's own, its own reference inside it.
        EXPECT_EQ(leg->name(), "Leg");
        EXPECT_EQ(leg->tag(), "leg");
        EXPECT_FALSE(leg->activeSelf());
        EXPECT_EQ(leg->getComponent<Probe>()->label, "leg");
        EXPECT_EQ(leg->getComponent<Probe>()->count, 3);
        const AllKinds& bolt = *leg->child(0)->getComponent<AllKinds>();
        EXPECT_EQ(bolt.e.get(), leg->child(1));
        EXPECT_EQ(bolt.probe.get(), leg->getComponent<Probe>());
    }
    // A binding calls the copy's own arm.
    a->getComponent<AllKinds>()->onClick.invoke(host);
    EXPECT_EQ(a->child(0)->getComponent<Probe>()->count, 2);
    EXPECT_EQ(b->child(0)->getComponent<Probe>()->count, 0);
    // An inline material is each copy's own, as every read of the object makes a new one.
    const MaterialRef& ma = a->getComponent<MeshRenderer>()->sharedMaterialRef();
    const MaterialRef& mb = b->getComponent<MeshRenderer>()->sharedMaterialRef();
    ASSERT_TRUE(ma && mb);
    EXPECT_NE(ma.get(), mb.get());
    EXPECT_NE(ma.get(), rich->prototype()->getComponent<MeshRenderer>()->sharedMaterialRef().get());
    EXPECT_EQ(ma->toJson(), mb->toJson());
}

TEST_F(TemplateCopy, AReadThatSetsSharedStateHappensForEveryCopy) {
    auto sound = load("sound");
    ASSERT_TRUE(sound);
    Ref<Entity> first = host.instantiate(*sound, Vec3(0), Quat(1, 0, 0, 0));
    ASSERT_TRUE(first);
    AudioMixerGroupRef group = first->getComponent<AudioSource>()->outputAudioMixerGroup;
    ASSERT_TRUE(group);
    group->setVolume(0.9f);
    Ref<Entity> second = host.instantiate(*sound, Vec3(0), Quat(1, 0, 0, 0));
    ASSERT_TRUE(second);
    EXPECT_FLOAT_EQ(second->getComponent<AudioSource>()->outputAudioMixerGroup->volume(), 0.5f);
}

}  // namespace
}  // namespace gf::test
