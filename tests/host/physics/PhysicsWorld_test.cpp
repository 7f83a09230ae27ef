// Ray casts against the 3D collision world: the nearest collider wins, a collider around the
// origin is skipped, inactive and destroyed colliders are not met, placements are current.
#include <gtest/gtest.h>

#include "host/ServiceFixtures.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/SphereCollider.h"

namespace gf::test {
namespace {

// Places entities with box, sphere and capsule colliders, casts rays at them through the host's
// PhysicsWorld and checks which entity is met, where and how far away. A cast that meets nothing
// gives a result that tests false. Most changes to a collider are followed by a cast with no frame
// in between, because a query must see the current state; destruction is the exception and needs a
// frame to complete.
class Raycasts : public ::testing::Test, public ServiceHost {
  protected:
    PhysicsWorld& physics() { return PhysicsWorld::of(host); }

    Entity& tile(const std::string& name, Vec3 at, Entity* parent = nullptr) {
        Entity& e = make(name, at, parent);
        e.setTag("grid");
        // The box is 0.1 thick, so a tile's top lies 0.05 above its position.
        e.addComponent<BoxCollider>().size = Vec3(1.0f, 0.1f, 1.0f);
        return e;
    }
    // A fighter standing on a tile: a capsule around its position, 1.2 high.
    Entity& fighter(const std::string& name, Vec3 at) {
        // The height includes the round ends, so the capsule reaches 0.6 above and below the
        // position.
        Entity& e = make(name, at);
        e.setTag("playerdino");
        auto& c = e.addComponent<CapsuleCollider>();
        c.radius = 0.3f;
        c.height = 1.2f;
        return e;
    }
};

TEST_F(Raycasts, NearestOfThreeStackedCollidersIsReported) {
    Entity& low = make("Low", Vec3(0, 0, 0));
    low.addComponent<BoxCollider>();
    Entity& mid = make("Mid", Vec3(0, 3, 0));
    mid.addComponent<SphereCollider>().radius = 0.5f;
    Entity& high = make("High", Vec3(0, 6, 0));
    high.setTag("top");
    high.addComponent<CapsuleCollider>();  // radius 0.5, height 2: from y 5 to 7

    auto down = physics().raycast(Vec3(0, 20, 0), Vec3(0, -1, 0));
    ASSERT_TRUE(down);
    EXPECT_EQ(down->entity, &high);
    EXPECT_EQ(down->tag, "top");
    // From y 20 down to the capsule's top at 7 is 13.
    EXPECT_NEAR(down->distance, 13.0f, 1e-3f);
    EXPECT_NEAR(down->point.y, 7.0f, 1e-3f);
    // position is where the entity stands, while point is where the ray met its surface.
    EXPECT_EQ(down->position, Vec3(0, 6, 0));

    auto up = physics().raycast(Vec3(0, -20, 0), Vec3(0, 5, 0));  // length of the direction ignored
    ASSERT_TRUE(up);
    EXPECT_EQ(up->entity, &low);
    // The default box has its underside at -0.5, which is 19.5 from the origin. Measured in
    // lengths of the given direction it would be 3.9.
    EXPECT_NEAR(up->distance, 19.5f, 1e-3f);

    // The origin lies between the high capsule's bottom at 5 and the sphere's top at 3.5, so only
    // what is below counts.
    auto between = physics().raycast(Vec3(0, 4.5f, 0), Vec3(0, -1, 0));
    ASSERT_TRUE(between);
    EXPECT_EQ(between->entity, &mid);
    EXPECT_NEAR(between->point.y, 3.5f, 1e-3f);
}

TEST_F(Raycasts, NoLengthLimit) {
    Entity& far = make("Far", Vec3(0, 0, 50000));
    far.addComponent<BoxCollider>().size = Vec3(10.0f);
    auto hit = physics().raycast(Vec3(0, 0, 0), Vec3(0, 0, 1));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->entity, &far);
    // The near face is 5 in front of the centre. The tolerance is wider here because floats of
    // this size are about 0.004 apart.
    EXPECT_NEAR(hit->distance, 49995.0f, 0.05f);
    EXPECT_FALSE(physics().raycast(Vec3(0, 0, 0), Vec3(0, 0, -1)));
    // A zero direction has no heading, and the cast answers with no hit.
    EXPECT_FALSE(physics().raycast(Vec3(0, 0, 0), Vec3(0, 0, 0)));
}

TEST_F(Raycasts, RayFromInsideAFighterReportsTheTileBelow) {
    Entity& board = make("Board");
    Entity& t = tile("Tile", Vec3(2, 0, 1), &board);
    Entity& f = fighter("Fighter", Vec3(2, 0.55f, 1));  // lifted 0.55 above its tile
    // The ray starts at the centre of the fighter's own capsule, which must be skipped for the
    // tile's top at 0.05 to be reported.
    auto hit = physics().raycast(f.position(), Vec3(0, -1, 0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->entity, &t);
    EXPECT_EQ(hit->tag, "grid");
    EXPECT_NEAR(hit->point.y, 0.05f, 1e-3f);

    // Over an occupied tile the probe starts above the occupant and meets the occupant first.
    Entity& occupant = fighter("Occupant", Vec3(2, 0, 1));
    // The first fighter is still here and its capsule spans y -0.05 to 1.15, so this origin is
    // inside it and it is skipped again. The occupant's top at 0.6 comes next, before the tile.
    auto onOccupant = physics().raycast(Vec3(2, 1.0f, 1), Vec3(0, -1, 0));
    ASSERT_TRUE(onOccupant);
    EXPECT_EQ(onOccupant->entity, &occupant);
}

TEST_F(Raycasts, AColliderAroundTheOriginIsSkippedForEveryShape) {
    struct Case {
        const char* name;
        void (*add)(Entity&);
    };
    const Case cases[] = {
        {"box", [](Entity& e) { e.addComponent<BoxCollider>().size = Vec3(2.0f); }},
        {"sphere", [](Entity& e) { e.addComponent<SphereCollider>().radius = 1.0f; }},
        {"capsule", [](Entity& e) { e.addComponent<CapsuleCollider>().height = 3.0f; }},
    };
    // The floor's top is at -4.5, below all three shells, so it is the only other thing the ray
    // can meet.
    Entity& floor = make("Floor", Vec3(0, -5, 0));
    floor.addComponent<BoxCollider>().size = Vec3(10, 1, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entity& shell = make(c.name, Vec3(0, 0, 0));
        c.add(shell);
        // The second origin is off centre but still inside each shape, so the skip cannot depend
        // on starting at the exact middle.
        for (Vec3 origin : {Vec3(0, 0, 0), Vec3(0, 0.4f, 0.2f)}) {
            auto hit = physics().raycast(origin, Vec3(0, -1, 0));
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->entity, &floor);
        }
        // Hides this shell so that the next shape is tested with no other around the origin.
        shell.setActive(false);
    }
}

TEST_F(Raycasts, HiddenTilesAreNeverMet) {
    Entity& ground = make("Ground", Vec3(0, -1, 0));
    ground.setTag("ground");
    ground.addComponent<BoxCollider>().size = Vec3(20, 0.1f, 20);
    Entity& board = make("Board");
    Entity& t = tile("Tile", Vec3(0, 0, 0), &board);

    ASSERT_EQ(physics().raycast(Vec3(0, 5, 0), Vec3(0, -1, 0))->entity, &t);
    board.setActive(false);  // the attack hides the board surface and all its tiles
    // The first pass casts before any frame has run and the second after one, so hiding must work
    // at once and last.
    for (int i = 0; i < 2; ++i) {
        auto hit = physics().raycast(Vec3(0, 5, 0), Vec3(0, -1, 0));
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->tag, "ground");
        frames(1);
    }
    board.setActive(true);
    EXPECT_EQ(physics().raycast(Vec3(0, 5, 0), Vec3(0, -1, 0))->entity, &t);

    t.getComponent<BoxCollider>()->setEnabled(false);  // a disabled collider is not met either
    EXPECT_EQ(physics().raycast(Vec3(0, 5, 0), Vec3(0, -1, 0))->tag, "ground");
}

TEST_F(Raycasts, PlacementAndShapeAreCurrentAtEachQuery) {
    Entity& box = make("Box", Vec3(0, 0, 0));
    auto& collider = box.addComponent<BoxCollider>();
    ASSERT_TRUE(physics().raycast(Vec3(0, 5, 0), Vec3(0, -1, 0)));

    box.setPosition(Vec3(10, 0, 0));
    EXPECT_FALSE(physics().raycast(Vec3(0, 5, 0), Vec3(0, -1, 0)));
    auto moved = physics().raycast(Vec3(10, 5, 0), Vec3(0, -1, 0));
    ASSERT_TRUE(moved);
    EXPECT_NEAR(moved->point.y, 0.5f, 1e-3f);

    box.setLocalScale(Vec3(1, 4, 1));  // scale grows the shape
    // The default half height of 0.5 times 4 puts the top at 2.
    EXPECT_NEAR(physics().raycast(Vec3(10, 5, 0), Vec3(0, -1, 0))->point.y, 2.0f, 1e-3f);
    collider.center = Vec3(0, 0.5f, 0);  // local centre, scaled with the entity
    // The centre offset of 0.5 is scaled to 2 as well, so the top is at 2 + 2 = 4.
    EXPECT_NEAR(physics().raycast(Vec3(10, 5, 0), Vec3(0, -1, 0))->point.y, 4.0f, 1e-3f);

    Entity& parent = make("Parent", Vec3(0, 0, 0));
    // The parent is still at the origin, so the box stays at x 10; moving the parent afterwards
    // carries it to z 30.
    box.setParent(&parent);
    parent.setPosition(Vec3(0, 0, 30));
    EXPECT_TRUE(physics().raycast(Vec3(10, 5, 30), Vec3(0, -1, 0)));
}

TEST_F(Raycasts, DestroyedCollidersAreGoneAfterTheFrame) {
    Entity& box = make("Box");
    box.addComponent<BoxCollider>();
    // Makes sure the collider is in the collision world before it is destroyed.
    ASSERT_TRUE(physics().raycast(Vec3(0, 5, 0), Vec3(0, -1, 0)));
    host.destroy(box);
    auto during = physics().raycast(Vec3(0, 5, 0), Vec3(0, -1, 0));
    EXPECT_TRUE(during);  // destruction completes at the end of the frame
    frames(1);
    EXPECT_FALSE(physics().raycast(Vec3(0, 5, 0), Vec3(0, -1, 0)));
    EXPECT_EQ(physics().objectCount(), 0u);
    // A hit kept past the destruction still answers safely through its reference.
    ASSERT_TRUE(during);
    // The reference turns empty once the entity is gone, so code that keeps a hit across frames
    // should test it first.
    EXPECT_FALSE(during->entityRef);
}

}  // namespace
}  // namespace gf::test
