// Clip animation, animators and particle bursts, stepped once per frame after the updates.
#include <gtest/gtest.h>

#include "host/ServiceFixtures.h"
#include "host/render/Animation.h"
#include "host/render/Animator.h"
#include "host/render/ParticleSystem.h"

namespace gf::test {
namespace {

// Every test builds its entities in the fixture's own host and moves time on only through
// frames(), so the expected poses follow from a frame count times the step.
class Effects : public ::testing::Test, public ServiceHost {
  protected:
    static AnimationClip bob(bool loop) {
        AnimationClip c;
        c.name = "Bob";
        c.loop = loop;
        // Keys at 0, 0.5 and 1 second make the clip one second long. Between keys the pose is
        // blended linearly, so a quarter second gives y = 0.25 / 0.5 = 0.5.
        c.position = {{0.0f, Vec3(0)}, {0.5f, Vec3(0, 1, 0)}, {1.0f, Vec3(0)}};
        return c;
    }
};

TEST_F(Effects, ClipsPlayByNameLoopOrHoldTheirLastPose) {
    Entity& model = make("Model");
    auto& anim = model.addComponent<Animation>();
    anim.clips = {bob(true)};
    AnimationClip spin;
    spin.name = "Spin";
    spin.rotation = {{0.0f, Quat(1, 0, 0, 0)},
                     {1.0f, glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0))}};
    anim.clips.push_back(spin);

    anim.play("Bob");
    EXPECT_EQ(anim.current(), "Bob");
    frames(15, 1.0f / 60.0f);  // a quarter second: half way up
    EXPECT_NEAR(model.localPosition().y, 0.5f, 1e-4f);
    // 60 steps of 1/60 add one whole clip length, so the looping clip is back at the same phase.
    // The tolerance is wider because float steps add up.
    frames(60, 1.0f / 60.0f);  // looped round once more
    EXPECT_NEAR(model.localPosition().y, 0.5f, 1e-3f);
    EXPECT_TRUE(anim.isPlaying());

    anim.play("Spin");  // not looping: ends on its last key and stops
    // 70 steps are about 1.17 seconds, past the last key at 1 second.
    frames(70, 1.0f / 60.0f);
    EXPECT_FALSE(anim.isPlaying());
    Vec3 forward = model.localRotation() * Vec3(0, 0, 1);
    EXPECT_NEAR(forward.x, 1.0f, 1e-4f);

    LogCapture log(host.log());
    anim.play("Dance");
    EXPECT_TRUE(log.contains("animation: Model has no clip \"Dance\""));
    anim.play("Bob");
    anim.stop();
    EXPECT_EQ(anim.current(), "");
    float y = model.localPosition().y;
    frames(10);
    EXPECT_EQ(model.localPosition().y, y);  // stopped: the pose stays
}

TEST_F(Effects, AnimatorStatesChooseTheMotion) {
    auto& a = make("Model").addComponent<Animator>();
    // The first state whose conditions all hold gives the motion. Idle has no conditions and would
    // match at once, so it has to stand last: with only isWalking set both Walk and Idle match,
    // and Run wins.
    a.states = {{"Attack", {{"isAttacking", true}}, "Shoot"},
                {"Walk", {{"isWalking", true}, {"isAttacking", false}}, "Run"},
                {"Idle", {}, "Idle"}};
    struct Case {
        bool walking, attacking;
        const char* motion;
    };
    for (Case c : {Case{false, false, "Idle"}, Case{true, false, "Run"}, Case{true, true, "Shoot"},
                   Case{false, true, "Shoot"}}) {
        a.setBool("isWalking", c.walking);
        a.setBool("isAttacking", c.attacking);
        EXPECT_EQ(a.currentMotion(), c.motion);
    }
    EXPECT_FALSE(a.getBool("never set"));
    a.setEnabled(false);
    EXPECT_EQ(a.currentMotion(), "");
    EXPECT_TRUE(a.getBool("isAttacking"));  // parameters kept while disabled
}

TEST_F(Effects, ABurstFliesOutFadesAndEnds) {
    Entity& e = make("Burst", Vec3(1, 2, 3));
    auto& ps = e.addComponent<ParticleSystem>();
    ps.count = 20;
    ps.speed = 4.0f;
    ps.lifetime = 0.5f;
    ps.startColor = Color(1, 1, 0, 1);
    ps.endColor = Color(1, 0, 0, 0);
    EXPECT_FALSE(ps.isPlaying());
    ps.play();
    ASSERT_EQ(ps.particles().size(), 20u);
    // The whole burst exists as soon as play() returns, before a frame is stepped, and starts at
    // the entity's position.
    EXPECT_EQ(ps.particles()[0].position, Vec3(1, 2, 3));
    frames(15);  // a quarter second
    for (const Particle& p : ps.particles()) {
        float d = glm::length(p.position - Vec3(1, 2, 3));
        // At full speed a particle covers 4 * 0.25 = 1 unit, at half speed 0.5. Green runs from 1
        // to 0 over the 0.5 second lifetime, so it is now 0.5.
        EXPECT_GE(d, 0.5f - 1e-3f);  // at least half the speed
        EXPECT_LE(d, 1.0f + 1e-3f);
        EXPECT_NEAR(p.color.g, 0.5f, 1e-3f);
    }
    // 31 frames in all are about 0.517 seconds, just over the lifetime.
    frames(16);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.burstCount(), 1);

    ps.count = 1000000;  // a burst is capped
    ps.play();
    EXPECT_EQ(ps.particles().size(), static_cast<std::size_t>(ParticleSystem::kMaxParticles));
    e.setActive(false);  // an inactive burst stands still
    // One second is twice the lifetime, so the burst would have ended had it aged.
    frames(60);
    EXPECT_TRUE(ps.isPlaying());
}

}  // namespace
}  // namespace gf::test
