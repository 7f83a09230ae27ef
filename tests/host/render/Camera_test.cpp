// Camera projections: a hand-computed case, round trips between screen and world, the render
// matrices agreeing with them, and which camera is the main one.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "host/ServiceFixtures.h"
#include "host/render/Camera.h"

namespace gf::test {
namespace {

constexpr float kTol = 1e-4f;

void expectNear(Vec3 a, Vec3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class Projections : public ::testing::Test, public ServiceHost {
  protected:
    Camera& camera(Vec3 at, Quat rotation, float fov = 60.0f) {
        Entity& e = make("Camera", at);
        e.setRotation(rotation);
        auto& c = e.addComponent<Camera>();
        c.fieldOfView = fov;
        return c;
    }
};

TEST_F(Projections, HandComputedCase) {
    host.setScreenSize(Vec2(200, 100));
    // 90 degrees vertical: at depth 2 the view is 4 high and 8 wide.
    Camera& c = camera(Vec3(0), Quat(1, 0, 0, 0), 90.0f);
    expectNear(c.worldToScreenPoint(Vec3(1, 0, 2)), Vec3(125, 50, 2), kTol);
    expectNear(c.worldToScreenPoint(Vec3(0, 1, 2)), Vec3(100, 25, 2), kTol);  // up is toward y 0
    expectNear(c.worldToScreenPoint(Vec3(-4, -2, 2)), Vec3(0, 100, 2), kTol);
    expectNear(c.screenToWorldPoint(Vec3(200, 0, 2)), Vec3(4, 2, 2), kTol);

    // Looking straight down from 10 up: world +z is toward the top of the screen.
    c.entity().setPosition(Vec3(0, 10, 0));
    c.entity().setRotation(glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0)));
    expectNear(c.worldToScreenPoint(Vec3(0, 0, 0)), Vec3(100, 50, 10), kTol);
    expectNear(c.worldToScreenPoint(Vec3(0, 0, 5)), Vec3(100, 25, 10), kTol);
    Ray centre = c.screenPointToRay(Vec2(100, 50));
    expectNear(centre.direction, Vec3(0, -1, 0), kTol);
    expectNear(centre.origin, Vec3(0, 10 - c.nearClip, 0), kTol);
}

TEST_F(Projections, RoundTripsWithinTolerance) {
    host.setScreenSize(Vec2(720, 1280));
    struct Pose {
        Vec3 at;
        Vec3 eulerDegrees;
        float fov;
    };
    const Pose poses[] = {{Vec3(0, 8, -6), Vec3(50, 0, 0), 60.0f},
                          {Vec3(3, 12, -2), Vec3(70, 25, 0), 40.0f},
                          {Vec3(-5, 1, 4), Vec3(-10, 200, 15), 75.0f}};
    const Vec3 screenPoints[] = {Vec3(360, 640, 5), Vec3(0, 0, 1), Vec3(719, 1279, 30),
                                 Vec3(100.5f, 900.25f, 12.75f)};
    for (const Pose& p : poses) {
        Quat q = Quat(glm::radians(p.eulerDegrees));
        Camera& c = camera(p.at, q, p.fov);
        Vec2 size = host.screenSize();
        for (Vec3 s : screenPoints) {
            // Screen -> world -> screen: within 1e-4 of the screen's extent (world points are
            // floats, so a pixel at depth 1 far from the origin cannot come back any closer).
            Vec3 back = c.worldToScreenPoint(c.screenToWorldPoint(s));
            EXPECT_NEAR(back.x / size.x, s.x / size.x, kTol);
            EXPECT_NEAR(back.y / size.y, s.y / size.y, kTol);
            EXPECT_NEAR(back.z, s.z, kTol * s.z);
            // The ray through a screen point passes through the world points under it.
            Ray r = c.screenPointToRay(Vec2(s));
            Vec3 onRay = c.worldToScreenPoint(r.at(s.z));
            EXPECT_NEAR(onRay.x / size.x, s.x / size.x, kTol);
            EXPECT_NEAR(onRay.y / size.y, s.y / size.y, kTol);
            EXPECT_NEAR(glm::length(r.direction), 1.0f, kTol);
        }
        // World -> screen -> world at the same depth: within 1e-4 world units.
        for (Vec3 w : {Vec3(0), Vec3(1, 0, 2), Vec3(-3, 0.55f, 4), Vec3(2.5f, 1.2f, -1)}) {
            Vec3 s = c.worldToScreenPoint(w);
            if (s.z > 0.0f) {
                expectNear(c.screenToWorldPoint(s), w, kTol);
            }
        }
        c.entity().setActive(false);
    }
}

TEST_F(Projections, RenderMatricesGiveTheSameScreenPoints) {
    Vec2 screen(720, 1280);
    host.setScreenSize(screen);
    Camera& c = camera(Vec3(1, 9, -7), Quat(glm::radians(Vec3(45, 10, 0))));
    glm::mat4 pv = c.projectionMatrix(screen) * c.viewMatrix();
    for (Vec3 w : {Vec3(0), Vec3(2, 0, 1), Vec3(-1, 1, 3)}) {
        Vec4 clip = pv * Vec4(w, 1.0f);
        Vec2 ndc = Vec2(clip) / clip.w;
        Vec2 px((ndc.x + 1) * 0.5f * screen.x, (1 - ndc.y) * 0.5f * screen.y);
        Vec3 s = c.worldToScreenPoint(w);
        EXPECT_NEAR(px.x, s.x, 1e-2f);
        EXPECT_NEAR(px.y, s.y, 1e-2f);
        EXPECT_NEAR(clip.w, s.z, 1e-3f);
    }
}

TEST_F(Projections, MainCameraIsTheFirstActiveOneMarkedMain) {
    EXPECT_EQ(Camera::main(host), nullptr);
    Camera& side = camera(Vec3(0), Quat(1, 0, 0, 0));
    side.isMain = false;
    Camera& first = camera(Vec3(0), Quat(1, 0, 0, 0));
    Camera& second = camera(Vec3(0), Quat(1, 0, 0, 0));
    EXPECT_EQ(Camera::main(host), &first);
    first.entity().setActive(false);
    EXPECT_EQ(Camera::main(host), &second);
    second.setEnabled(false);
    EXPECT_EQ(Camera::main(host), nullptr);
}

}  // namespace
}  // namespace gf::test
