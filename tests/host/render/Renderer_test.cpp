// Renderers and materials: a shared material is never changed through a renderer; the first
// change makes the renderer's own instance; file materials are shared by every renderer.
#include <gtest/gtest.h>

#include "host/ServiceFixtures.h"
#include "host/render/MeshRenderer.h"
#include "host/render/SkinnedMeshRenderer.h"
#include "host/scene/SceneLoader.h"

namespace gf::test {
namespace {

class Renderers : public ::testing::Test, public ServiceHost {};

TEST_F(Renderers, TheFirstColourChangeMakesTheRenderersOwnInstance) {
    auto shared = std::make_shared<Material>("Metal");
    shared->setColor("_Color", Color(0.5f, 0.5f, 0.5f, 1));
    shared->setColor("_DyeColor", Color(1));
    auto& a = make("A").addComponent<SkinnedMeshRenderer>();
    auto& b = make("B").addComponent<MeshRenderer>();
    // Both renderers hold the same object, so a colour written through to it would show up in b as
    // well as in shared.
    a.setSharedMaterial(shared);
    b.setSharedMaterial(shared);

    EXPECT_FALSE(a.hasOwnMaterial());
    a.setColor("_DyeColor", Color(1, 0, 0, 1));
    EXPECT_TRUE(a.hasOwnMaterial());
    EXPECT_EQ(a.color("_DyeColor"), Color(1, 0, 0, 1));
    EXPECT_EQ(a.color("_Color"), Color(0.5f, 0.5f, 0.5f, 1));  // copied from the shared one
    EXPECT_EQ(shared->color("_DyeColor"), Color(1));           // the shared one is untouched
    EXPECT_EQ(b.color("_DyeColor"), Color(1));
    // The slot still names the shared material after the change. Only what is drawn moves over to
    // the instance.
    EXPECT_EQ(a.sharedMaterial(), shared.get());
    EXPECT_EQ(a.drawnMaterial(), &a.material());

    Material& own = a.material();
    EXPECT_EQ(&a.material(), &own);  // made once
    // Setting the very pointer the slot already holds still counts as a new assignment: the red
    // dye is lost and reads come from the shared material again.
    a.setSharedMaterial(shared);     // a new material in the slot drops the instance
    EXPECT_FALSE(a.hasOwnMaterial());
    EXPECT_EQ(a.color("_DyeColor"), Color(1));
}

// With an empty slot there is nothing to copy from, so colours read as white both before and after
// the instance is made. Setting _DyeColor must not disturb the white _Color.
TEST_F(Renderers, WithoutAMaterialTheInstanceIsWhite) {
    auto& r = make("R").addComponent<MeshRenderer>();
    EXPECT_EQ(r.drawnMaterial(), nullptr);
    EXPECT_EQ(r.color("_Color"), Color(1));
    r.setColor("_DyeColor", Color(0, 0, 1, 1));
    EXPECT_EQ(r.color("_Color"), Color(1));
    EXPECT_EQ(r.color("_DyeColor"), Color(0, 0, 1, 1));
}

TEST_F(Renderers, FileMaterialsAreLoadedOnceAndShared) {
    // The two entities spell one path differently. Both spellings have to reduce to the same key,
    // or each renderer would get its own copy of the material.
    nlohmann::json scene = {
        {"entities",
         {{{"name", "A"},
           {"components", {{{"type", "MeshRenderer"}, {"material", "materials/tile.json"}}}}},
          {{"name", "B"},
           {"components", {{{"type", "MeshRenderer"}, {"material", "./materials//tile.json"}}}}}}}};
    // The roots own the entities, so a and b point into them and stay valid only while this vector
    // lives.
    std::vector<std::unique_ptr<Entity>> roots;
    std::string error;
    ASSERT_TRUE(host.loader().buildSceneJson(scene, "s.json", roots, error)) << error;
    auto* a = roots[0]->getComponent<MeshRenderer>();
    auto* b = roots[1]->getComponent<MeshRenderer>();
    ASSERT_NE(a->sharedMaterial(), nullptr);
    // Compares addresses, not contents: two equal copies would fail here.
    EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
    EXPECT_EQ(a->sharedMaterial()->name, "Tile");
    // The source keeps the reduced spelling of the path.
    EXPECT_EQ(a->sharedMaterial()->source, "materials/tile.json");
    EXPECT_EQ(a->color("_Color"), Color(0.8f, 0.8f, 0.8f, 1));
}

}  // namespace
}  // namespace gf::test
