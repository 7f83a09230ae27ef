// The orbit camera: first-frame angles, zoom, drag, pitch clamp and easing toward the orbit
// point around a target that need not stand at the world origin.
#include <cmath>

#include "GameFixture.h"
#include "host/input/Input.h"
#include "host/physics/Rigidbody.h"
#include "presentation/Robot_CameraControll.h"

namespace gf::test {
namespace {

using json = nlohmann::json;

// Used for positions and for the quaternion dot product alike. In the latter, 1e-4 below 1
// corresponds to a turn of about 1.6 degrees.
constexpr float kEps = 1e-4f;

void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, kEps);
    EXPECT_NEAR(a.y, b.y, kEps);
    EXPECT_NEAR(a.z, b.z, kEps);
}

// Same orientation (q and -q are the same rotation).
void expectSameRotation(Quat a, Quat b) {
    // For unit quaternions the dot product is the cosine of half the angle between them, so 1 or
    // -1 means no difference. A failure prints yaw and pitch of the first one, which read more
    // easily than four components.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, kEps)
        << "yaw/pitch " << Robot_CameraControll::yawPitchOf(a).x << "/"
        << Robot_CameraControll::yawPitchOf(a).y;
}

// The camera starts straight behind the target on -z and is swung round it. Pitch 20, yaw 0 and
// distance 10 give an offset of about (0, 3.42, -9.40): above the target and behind it.
Vec3 orbitPoint(Vec3 target, float pitch, float yaw, float distance) {
    return target + Robot_CameraControll::orbitRotation(pitch, yaw) * Vec3(0.0f, 0.0f, -distance);
}

class OrbitCameraTest : public GameFixture {
  protected:
    // A camera at `position` turned by `rotationDegrees`, orbiting the entity "Target".
    void build(Vec3 targetPosition, json rotationDegrees = {0, 0, 0}, json extra = json::object(),
               Vec3 position = Vec3(0.0f), bool withTarget = true) {
        // References are entity ids: 2 is the target and 1 the camera's own entity. Without a
        // target the field is null, though the entity "Target" is still in the scene.
        json control = {{"type", "Robot_CameraControll"},
                        {"target", withTarget ? json(2) : json()},
                        {"cam", 1}};
        control.update(extra);
        json scene = {{"entities",
                       {{{"id", 1},
                         {"name", "OrbitCam"},
                         {"position", {position.x, position.y, position.z}},
                         {"rotation", rotationDegrees},
                         {"components", {{{"type", "Camera"}}, {{"type", "Rigidbody"}}, control}}},
                        {{"id", 2},
                         {"name", "Target"},
                         {"position", {targetPosition.x, targetPosition.y, targetPosition.z}}}}}};
        // A failed ASSERT returns from build() only, not from the test that called it. The
        // pointers are set afresh below because some tests build several scenes in a row.
        ASSERT_TRUE(loadSceneJson(scene));
        cam_ = find("OrbitCam");
        ASSERT_NE(cam_, nullptr);
        control_ = cam_->getComponent<Robot_CameraControll>();
    }
    Entity& cam() { return *cam_; }
    Robot_CameraControll& control() { return *control_; }
    // Sets all three axes every time, so leaving out the scroll resets it to zero instead of
    // keeping an earlier value.
    void axes(float x, float y, float scroll = 0.0f) {
        host().input().setAxis("Mouse X", x);
        host().input().setAxis("Mouse Y", y);
        host().input().setAxis("Mouse ScrollWheel", scroll);
    }

  private:
    Entity* cam_ = nullptr;
    Robot_CameraControll* control_ = nullptr;
};

TEST_F(OrbitCameraTest, ScrollZoomsInProportionWithinTheDistanceLimits) {
    struct Case {
        float scroll;
        float distance;
    };
    // Defaults: distance 10, limits 5 and 20.
    for (Case c : {Case{1.0f, 5.0f}, Case{2.5f, 5.0f}, Case{0.1f, 9.0f}, Case{0.0f, 10.0f},
                   Case{-0.5f, 15.0f}, Case{-3.0f, 20.0f}}) {
        // A new scene for every case brings the distance back to 10. From there a scroll of 0.1
        // takes off 1, and -3 would lead to 40 but stops at 20.
        build(Vec3(0.0f));
        axes(0, 0, c.scroll);
        frames(1);
        EXPECT_FLOAT_EQ(control().distance, c.distance) << "scroll " << c.scroll;
    }
}

TEST_F(OrbitCameraTest, AFrameOfAFifthOfASecondAtSpeedFiveJumpsToTheOrbitPoint) {
    // The target stands away from the origin: the camera orbits the target, not the origin.
    const Vec3 target(3.0f, 1.0f, -2.0f);
    // The easing factor is speed times frame time: 5 * 0.2 = 1 lands exactly on the orbit point.
    // For 0.5 s it would be 2.5 and must be capped at 1, or the camera would shoot past.
    for (float dt : {0.2f, 0.5f}) {
        build(target);
        frames(1, dt);
        expectNear(cam().position(), orbitPoint(target, 20.0f, 0.0f, 10.0f));
        // The same point worked out by plain trigonometry, so that a mistake in orbitRotation,
        // which orbitPoint relies on, cannot confirm itself. The pitch is 20 because a level
        // camera is raised to the lowest allowed pitch.
        expectNear(cam().position(), target + Vec3(0.0f, 10.0f * std::sin(glm::radians(20.0f)),
                                                   -10.0f * std::cos(glm::radians(20.0f))));
        expectSameRotation(cam().rotation(), Robot_CameraControll::orbitRotation(20.0f, 0.0f));
        EXPECT_NEAR(glm::distance(cam().position(), target), 10.0f, kEps);
    }
}

TEST_F(OrbitCameraTest, AShortFrameEasesPartOfTheWay) {
    const Vec3 target(3.0f, 1.0f, -2.0f);
    const Vec3 start(0.0f, 0.0f, 0.0f);
    build(target);
    frames(1, 0.1f);  // factor 5 * 0.1 = 0.5
    // The orbit point is about (3, 4.42, -11.40), so half the way from the origin is about (1.5,
    // 2.21, -5.70).
    expectNear(cam().position(), start + (orbitPoint(target, 20.0f, 0.0f, 10.0f) - start) * 0.5f);
}

TEST_F(OrbitCameraTest, WithoutThePointerHeldTheAnglesStayButItStillZoomsAndFollows) {
    // Pitch 30 lies within the limits, so no clamp hides whether the angles were kept.
    build(Vec3(0.0f), {30, 40, 0});
    frames(1, 0.2f);
    expectSameRotation(cam().rotation(), Robot_CameraControll::orbitRotation(30.0f, 40.0f));

    Entity* target = find("Target");
    const Vec3 moved(4.0f, 0.0f, 6.0f);
    target->setPosition(moved);
    // The pointer moves but is not pressed, so the first two values must have no effect, while the
    // scroll of 0.5 brings the distance from 10 to 5.
    axes(3.0f, -2.0f, 0.5f);
    frames(1, 0.2f);
    EXPECT_FLOAT_EQ(control().distance, 5.0f);
    expectSameRotation(cam().rotation(), Robot_CameraControll::orbitRotation(30.0f, 40.0f));
    expectNear(cam().position(), orbitPoint(moved, 30.0f, 40.0f, 5.0f));
}

TEST_F(OrbitCameraTest, DraggingTurnsByAFixedFactorOfThePointerMotion) {
    build(Vec3(0.0f), {30, 40, 0});
    // One frame before the press lets the camera read its starting angles, 30 and 40, on which the
    // drag then builds.
    frames(1);
    host().input().queuePointer(PointerPhase::Down, Vec2(300.0f, 600.0f));
    axes(2.0f, -1.0f);
    frames(1, 0.2f);
    // yaw += 2 * 175 * 0.02, pitch -= -1 * 75 * 0.02, whatever the frame time.
    expectSameRotation(cam().rotation(), Robot_CameraControll::orbitRotation(31.5f, 47.0f));
    host().input().queuePointer(PointerPhase::Move, Vec2(320.0f, 600.0f));
    axes(2.0f, 0.0f);
    // The same motion of 2 adds the same 7 degrees of yaw, 47 to 54, in a quarter of the frame
    // time. Scaling the turn by frame time would fail here.
    frames(1, 0.05f);
    expectSameRotation(cam().rotation(), Robot_CameraControll::orbitRotation(31.5f, 54.0f));
    // A large upward drag stops at the highest pitch.
    axes(0.0f, -100.0f);
    // Unclamped, the pitch would be 31.5 + 100 * 75 * 0.02 = 181.5; it stops at 80 and the yaw
    // stays.
    frames(1);
    expectSameRotation(cam().rotation(), Robot_CameraControll::orbitRotation(80.0f, 54.0f));
}

TEST_F(OrbitCameraTest, TheFirstStepClampsThePitchReadOnTheFirstFrame) {
    struct Case {
        json rotation;
        float pitch;
        float yaw;
    };
    // A level camera reads 0 and is raised to 20; tilted 10 degrees up it reads 350, which the
    // wrap (only past a full turn) leaves alone, so the clamp takes it to 80.
    for (const Case& c : {Case{{0, 0, 0}, 20.0f, 0.0f}, Case{{-10, 0, 0}, 80.0f, 0.0f},
                          Case{{45, 270, 0}, 45.0f, 270.0f}, Case{{85, -30, 0}, 80.0f, 330.0f}}) {
        build(Vec3(0.0f), c.rotation);
        frames(1, 0.2f);
        // The clamp touches the pitch only: 45 passes unchanged and 85 drops to 80, while a yaw of
        // -30 is read as 330 and kept.
        expectSameRotation(cam().rotation(), Robot_CameraControll::orbitRotation(c.pitch, c.yaw));
    }
}

TEST_F(OrbitCameraTest, AnglesReadOnTheFirstFrameLieInAFullTurn) {
    struct Case {
        Vec3 euler;  // pitch, yaw, roll as the scene gives them
        Vec2 yawPitch;
    };
    for (const Case& c : {Case{{0, 0, 0}, {0, 0}}, Case{{-10, 0, 0}, {0, 350}},
                          Case{{30, -90, 0}, {270, 30}}, Case{{20, 400, 0}, {40, 20}}}) {
        // Roll is applied first, then pitch, then yaw, which is the order the angles have to be
        // read back in.
        const Quat q = glm::angleAxis(glm::radians(c.euler.y), Vec3(0, 1, 0)) *
                       glm::angleAxis(glm::radians(c.euler.x), Vec3(1, 0, 0)) *
                       glm::angleAxis(glm::radians(c.euler.z), Vec3(0, 0, 1));
        // The result holds yaw in x and pitch in y, the reverse of the order in euler. For {20,
        // 400, 0} it is 400 - 360 = 40, then 20.
        const Vec2 read = Robot_CameraControll::yawPitchOf(q);
        EXPECT_NEAR(read.x, c.yawPitch.x, 1e-3f) << c.euler.x << "," << c.euler.y;
        EXPECT_NEAR(read.y, c.yawPitch.y, 1e-3f) << c.euler.x << "," << c.euler.y;
    }
}

TEST_F(OrbitCameraTest, ItsBodyCannotTurnItAndWithoutATargetItStandsStill) {
    build(Vec3(0.0f), {0, 0, 0}, json::object(), Vec3(1.0f, 2.0f, 3.0f), false);
    frames(1, 0.2f);
    // The body's rotation is frozen even though there is nothing to orbit.
    EXPECT_TRUE(cam().getComponent<Rigidbody>()->freezeRotation);
    expectNear(cam().position(), Vec3(1.0f, 2.0f, 3.0f));
    axes(0, 0, 1.0f);
    frames(1, 0.2f);
    // Without a target the whole step is left out: the scroll does not zoom, and the level pitch
    // is not raised to 20, so the rotation stays the identity.
    EXPECT_FLOAT_EQ(control().distance, 10.0f);
    expectSameRotation(cam().rotation(), Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace
}  // namespace gf::test
