// The fighter templates' colliders against the tiles': a fighter settles onto the tile below it,
// and a probe cast straight down from 0.55 above a standing fighter (where a lifted fighter
// hovers) passes the occupant and meets the tile, as a merge needs.
#include <gtest/gtest.h>

#include <string>

#include "BattleScene.h"
#include "GameFixture.h"
#include "board/Robot_grid.h"
#include "host/physics/PhysicsWorld.h"
#include "host/scene/EntityTemplate.h"
#include "host/scene/SceneLoader.h"

namespace gf::test {
namespace {

class TileProbe : public GameFixture {
  protected:
    Entity* place(const std::string& templatePath, Vec3 at) {
        std::string error;
        auto tpl = host().loader().loadTemplate(templatePath, error);
        EXPECT_TRUE(tpl) << error;
        return tpl ? host().instantiate(*tpl, at, Quat(1.0f, 0.0f, 0.0f, 0.0f)).get() : nullptr;
    }
    std::optional<RaycastHit> down(Vec3 from) {
        return PhysicsWorld::of(host()).raycast(from, Vec3(0.0f, -1.0f, 0.0f));
    }
};

TEST_F(TileProbe, EveryFighterKindSettlesOnItsTileAndLetsAHoveringProbeThrough) {
    for (const char* kind : {"scout", "brawler", "titan"}) {
        for (const char* side : {"player", "enemy"}) {
            const std::string path = std::string("templates/") + kind + "_" + side + ".json";
            SCOPED_TRACE(path);
            BattleScene scene;
            scene.tile("T0", Vec3(0, 0, 0));
            scene.tile("T1", Vec3(1.2f, 0, 0));
            ASSERT_TRUE(loadSceneJson(scene.build()));
            frames(1);
            Entity* tile0 = find("T0");

            Entity* occupant = place(path, Vec3(0, 0.25f, 0));
            Entity* lifted = place(path, Vec3(1.2f, 0, 0));
            ASSERT_NE(occupant, nullptr);
            ASSERT_NE(lifted, nullptr);
            frames(1);
            EXPECT_EQ(occupant->position(), Vec3(0.0f));
            EXPECT_EQ(tile0->getComponent<Robot_grid>()->have.get(), occupant);
            EXPECT_EQ(find("T1")->getComponent<Robot_grid>()->have.get(), lifted);

            // Lifted 0.55 and carried over the occupied tile, anywhere over its footprint.
            for (Vec3 offset : {Vec3(0.0f), Vec3(0.35f, 0, 0), Vec3(0, 0, -0.5f)}) {
                lifted->setPosition(Vec3(0, 0.55f, 0) + offset);
                auto hit = down(lifted->position());
                ASSERT_TRUE(hit);
                EXPECT_EQ(hit->entity, tile0);
                EXPECT_EQ(hit->tag, "grid");
            }
            // From higher up the occupant is met first: the shapes above are what make it work.
            auto high = down(Vec3(0, 1.2f, 0));
            ASSERT_TRUE(high);
            EXPECT_EQ(high->entity, occupant);
        }
    }
}

TEST_F(TileProbe, TheTileTemplateIsATileOnceUnderABoardSurface) {
    BattleScene scene;
    ASSERT_TRUE(loadSceneJson(scene.build()));
    frames(1);
    Entity* tile = place("templates/tile.json", Vec3(0.0f));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->tag(), "grid");
    EXPECT_EQ(tile->layer(), 6);
    ASSERT_NE(tile->getComponent<Robot_grid>(), nullptr);
    Entity* fighter = place("templates/scout_player.json", Vec3(0, 0.25f, 0));
    frames(1);
    EXPECT_EQ(tile->getComponent<Robot_grid>()->have.get(), fighter);
    EXPECT_EQ(fighter->position(), Vec3(0.0f));
}

}  // namespace
}  // namespace gf::test
