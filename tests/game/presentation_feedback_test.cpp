// What the player sees in the first level: the first-run hint that shows the merge until the
// first one, a hit's flash, knock-back and draining meter, sparks where a fighter falls, the
// merged fighter popping in, and a win burst that is over when its pop is.
#include <string>

#include "MergeBoardFixture.h"
#include "battle/Robot_Bots.h"
#include "board/Robot_MergeHint.h"
#include "host/audio/AudioSource.h"
#include "host/audio/AudioSystem.h"
#include "host/prefs/PreferenceStore.h"
#include "host/render/ParticleSystem.h"
#include "host/render/Renderer.h"
#include "host/render/SkinnedMeshRenderer.h"
#include "host/scene/RunWide.h"
#include "host/ui/Button.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "presentation/Robot_AudioManager.h"
#include "presentation/Robot_Feedback.h"
#include "presentation/Robot_Particaleffect.h"

namespace gf::test {
namespace {

class FirstLevel : public MergeBoardTest {
  protected:
    void start() { loadFirstLevel(2); }
    bool hintShownWithin(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            frames(1);
            if (Robot_MergeHint::instance->showing()) {
                return true;
            }
        }
        return false;
    }
    void attack() { find("AttackButton")->getComponent<Button>()->press(); }
};

TEST_F(FirstLevel, TheHintShowsTheMergeOnAFirstRunUntilThePlayerMerges) {
    start();
    ASSERT_TRUE(Robot_MergeHint::instance);
    ASSERT_TRUE(hintShownWithin(Robot_MergeHint::kCycleSeconds));
    // It goes from one scout toward its twin, over the board.
    Entity* scout1 = find("PlayerScout1");
    Entity* scout2 = find("PlayerScout2");
    Entity* pointer = Robot_MergeHint::instance->pointer.get();
    float nearest1 = 1e9f, nearest2 = 1e9f;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        if (pointer->activeSelf()) {
            const Vec3 p = pointer->position();
            nearest1 = std::min(nearest1, glm::length(Vec2(p.x, p.z) - Vec2(scout1->position().x,
                                                                            scout1->position().z)));
            nearest2 = std::min(nearest2, glm::length(Vec2(p.x, p.z) - Vec2(scout2->position().x,
                                                                            scout2->position().z)));
        }
    }
    EXPECT_LT(nearest1, 0.05f);
    EXPECT_LT(nearest2, 0.05f);

    dragAndDrop(*scout1, scout2->position());
    EXPECT_FALSE(Robot_MergeHint::instance->showing());
    EXPECT_FALSE(hintShownWithin(2 * Robot_MergeHint::kCycleSeconds));
    EXPECT_EQ(host().prefs().getInt(Robot_MergeHint::kDoneKey, 0), 1);
    // Never again: not on a restart of the first level.
    start();
    EXPECT_FALSE(hintShownWithin(2 * Robot_MergeHint::kCycleSeconds));
}

TEST_F(FirstLevel, TheHintIsForTheFirstLevelOnly) {
    host().prefs().setInt("levelnum", 2);
    start();
    EXPECT_FALSE(hintShownWithin(2 * Robot_MergeHint::kCycleSeconds));
}

TEST_F(FirstLevel, TheHintMakesWayForALiftAndGoesWithTheBoard) {
    start();
    ASSERT_TRUE(hintShownWithin(Robot_MergeHint::kCycleSeconds));
    pressOn(*find("PlayerBrawler"));
    frames(1);
    EXPECT_FALSE(Robot_MergeHint::instance->showing());
    release();
    attack();
    EXPECT_FALSE(hintShownWithin(2 * Robot_MergeHint::kCycleSeconds));
}

TEST_F(FirstLevel, AMergedFighterPopsIn) {
    start();
    Entity* twin = find("PlayerScout2");
    const Vec3 spot = twin->position();
    dragAndDrop(*find("PlayerScout1"), spot);
    Entity* merged = nullptr;
    for (Entity* e : host().findAllWithTag("playerdino")) {
        merged =
            Robot_Merge::modelName(*e) == "BrawlerModel" && e->position().x == spot.x ? e : merged;
    }
    ASSERT_NE(merged, nullptr);
    Entity* model = merged->child(0);
    EXPECT_LT(model->localScale().x, 0.8f) << "it appears at full size";
    float largest = 0.0f;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        largest = std::max(largest, model->localScale().x);
    }
    EXPECT_GT(largest, 1.0f) << "no pop past its size";
    EXPECT_FLOAT_EQ(model->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(model->localScale().y, 1.0f);
}

TEST_F(FirstLevel, AHitFlashesKnocksBackAndDrainsTheMeterAndAFallLeavesSparks) {
    start();
    attack();
    // The first fighter hit is the first to carry feedback.
    Entity* hitOne = nullptr;
    for (int i = 0; i < 60 * 30 && hitOne == nullptr; ++i) {
        frames(1);
        for (const char* tag : {"playerdino", "enemydino"}) {
            for (Entity* e : host().findAllWithTag(tag)) {
                hitOne = e->getComponent<Robot_Feedback>() != nullptr ? e : hitOne;
            }
        }
    }
    ASSERT_NE(hitOne, nullptr);
    Ref<Entity> fighter = hitOne;
    auto* feedback = fighter->getComponent<Robot_Feedback>();
    ASSERT_NE(feedback, nullptr);
    EXPECT_TRUE(feedback->flashing());
    // Brighter than its own paint, and its model pushed off its place.
    Renderer* body = fighter->getComponentInChildren<SkinnedMeshRenderer>();
    const Color paint =
        fighter->getComponentInChildren<SkinnedMeshRenderer>()->sharedMaterial()->mainColor();
    const Color flashed = body->color("_Color");
    EXPECT_GT(flashed.r + flashed.g + flashed.b, paint.r + paint.g + paint.b + 0.3f);
    EXPECT_NE(fighter->child(0)->localPosition(), Vec3(0.0f));
    // The meter's lost part drains away instead of vanishing.
    Image* meter = fighter->getComponent<Robot_Bots>()->meter.get();
    Entity* trail = meter->entity().childCount() > 0 ? meter->entity().child(0) : nullptr;
    ASSERT_NE(trail, nullptr);
    ASSERT_TRUE(trail->activeSelf());
    const float edge = trail->getComponent<RectTransform>()->anchorMax.x;
    EXPECT_GT(edge, meter->fillAmount());
    frames(6);
    ASSERT_TRUE(fighter) << "the fighter must outlive the checks of its own hit";
    EXPECT_LT(trail->getComponent<RectTransform>()->anchorMax.x, edge);
    seconds(Robot_Feedback::kMeterSeconds);
    ASSERT_TRUE(fighter);
    ASSERT_FALSE(fighter->getComponent<Robot_Feedback>()->flashing()) << "hit again: pick another";
    EXPECT_EQ(body->color("_Color"), paint) << "the flash stays";
    EXPECT_EQ(fighter->child(0)->localPosition(), Vec3(0.0f));

    // The first fighter to fall leaves sparks where it stood, and they go with their lifetime.
    const std::size_t fighters =
        host().findAllWithTag("playerdino").size() + host().findAllWithTag("enemydino").size();
    Entity* sparks = nullptr;
    for (int i = 0; i < 60 * 60 && sparks == nullptr; ++i) {
        frames(1);
        sparks = find("Sparks");
    }
    ASSERT_NE(sparks, nullptr);
    EXPECT_LT(
        host().findAllWithTag("playerdino").size() + host().findAllWithTag("enemydino").size(),
        fighters);
    EXPECT_TRUE(sparks->getComponent<ParticleSystem>()->isPlaying());
    Ref<Entity> gone = sparks;
    seconds(sparks->getComponent<ParticleSystem>()->lifetime + 0.1);
    EXPECT_FALSE(gone) << "the sparks outlive their lifetime";
}

TEST_F(FirstLevel, TheWinBurstIsOverWhenItsPopIs) {
    std::string error;
    ASSERT_TRUE(spawnRunWide(host(), "run.json", error)) << error;
    start();
    auto* burst = Robot_Particaleffect::instance->entity().getComponent<ParticleSystem>();
    attack();
    for (int i = 0; i < 60 * 90 && !burst->isPlaying(); ++i) {
        frames(1);
    }
    ASSERT_TRUE(burst->isPlaying());
    AudioSource* pop = nullptr;
    for (const Robot_Sound& s : Robot_AudioManager::instance->sounds) {
        pop = s.name == "pop" ? s.source.get() : pop;
    }
    ASSERT_NE(pop, nullptr);
    ASSERT_TRUE(pop->isPlaying());
    while (pop->isPlaying()) {
        frames(1);
    }
    frames(1);
    EXPECT_FALSE(burst->isPlaying()) << burst->particles().size() << " sparks outlive the pop";
}

// One fighter-like entity with a dyed model, away from any level.
class LoneFighter : public GameFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(loadSceneJson(std::string(R"({"entities": [
            {"id": 1, "name": "Fighter", "children": [
              {"id": 2, "name": "Model", "components": [{"type": "SkinnedMeshRenderer",
                "material": {"colors": {"_Color": [0.3, 0.3, 0.3, 1],
                                        "_DyeColor": [0.2, 0.4, 0.9, 1]}}}]}]}]})")));
        fighter = find("Fighter");
        model = find("Model");
        body = model->getComponent<SkinnedMeshRenderer>();
    }
    Entity* fighter = nullptr;
    Entity* model = nullptr;
    Renderer* body = nullptr;
};

TEST_F(LoneFighter, OnceTheFlashIsOverItLeavesTheColoursAndThePlaceToOthers) {
    auto& feedback = Robot_Feedback::of(*fighter);
    feedback.hit(Vec3(0.0f, 0.0f, -1.0f), nullptr, 0.0f);
    feedback.popIn();  // outlasts the flash, so the component stays awake after it
    ASSERT_GT(Robot_Feedback::kPopSeconds, Robot_Feedback::kFlashSeconds + 0.05f);
    EXPECT_NE(body->color("_Color"), Color(0.3f, 0.3f, 0.3f, 1.0f));
    seconds(Robot_Feedback::kFlashSeconds + 1.0 / 60.0);
    ASSERT_FALSE(feedback.flashing());
    ASSERT_TRUE(feedback.enabled());
    EXPECT_EQ(body->color("_Color"), Color(0.3f, 0.3f, 0.3f, 1.0f));
    EXPECT_EQ(body->color("_DyeColor"), Color(0.2f, 0.4f, 0.9f, 1.0f));
    EXPECT_EQ(model->localPosition(), Vec3(0.0f));

    // What another effect sets while the pop still plays stays set.
    const Color red(1.0f, 0.0f, 0.0f, 1.0f);
    body->setColor("_Color", red);
    body->setColor("_DyeColor", red);
    model->setLocalPosition(Vec3(0.0f, 0.5f, 0.0f));
    frames(2);
    ASSERT_TRUE(feedback.enabled());
    EXPECT_EQ(body->color("_Color"), red);
    EXPECT_EQ(body->color("_DyeColor"), red);
    EXPECT_EQ(model->localPosition(), Vec3(0.0f, 0.5f, 0.0f));
    // The next hit flashes again, from the fighter's own paint.
    feedback.hit(Vec3(0.0f, 0.0f, -1.0f), nullptr, 0.0f);
    EXPECT_NEAR(body->color("_Color").g, 0.3f + 0.7f * 0.8f, 1e-4f);
    // A new material in the slot drops the renderer's own instance: the flash writes a new one.
    seconds(Robot_Feedback::kPopSeconds);
    body->setSharedMaterial(std::make_shared<Material>("Other"));
    feedback.hit(Vec3(0.0f, 0.0f, -1.0f), nullptr, 0.0f);
    ASSERT_TRUE(body->hasOwnMaterial());
    EXPECT_NEAR(body->color("_Color").g, 0.3f + 0.7f * 0.8f, 1e-4f);
    EXPECT_NEAR(body->color("_DyeColor").b, 0.9f + 0.1f * 0.8f, 1e-4f);
}

// A renderer that goes while its fighter flashes is left alone from then on; the others flash on.
TEST_F(LoneFighter, ARendererDestroyedMidFlashIsLeftOutAndTheRestFlashOn) {
    Entity& gear = host().createEntity("Gear", fighter);
    auto& gearBody = gear.addComponent<SkinnedMeshRenderer>();
    gearBody.setColor("_Color", Color(0.5f, 0.5f, 0.5f, 1.0f));
    auto& feedback = Robot_Feedback::of(*fighter);
    feedback.hit(Vec3(0.0f, 0.0f, -1.0f), nullptr, 0.0f);
    ASSERT_GT(gearBody.color("_Color").r, 0.5f);
    host().destroy(gear);
    frames(1);
    ASSERT_EQ(find("Gear"), nullptr);
    const float before = body->color("_Color").r;
    frames(2);
    ASSERT_TRUE(feedback.flashing());
    EXPECT_LT(body->color("_Color").r, before);  // still easing back from white
    seconds(Robot_Feedback::kFlashSeconds);
    EXPECT_FALSE(feedback.flashing());
    EXPECT_EQ(body->color("_Color"), Color(0.3f, 0.3f, 0.3f, 1.0f));
}

}  // namespace
}  // namespace gf::test
