// Fighter: roster entry, tile claim, walk through its navigation agent, fixed attack cycle and
// death.
#include "battle/Robot_Bots.h"

#include <algorithm>
#include <cstring>

#include "battle/Robot_BotsManager.h"
#include "battle/SoundCue.h"
#include "host/core/Host.h"
#include "host/physics/PhysicsWorld.h"

namespace gf {

namespace {
constexpr int kFighterLayer = 3;
constexpr float kWalkSpeed = 1.0f;    // units per second
constexpr float kStrikeRange = 1.0f;  // the fight starts strictly closer than this
// Hits closer together than this are heard as one: the fastest kinds strike nearly every frame.
constexpr double kHitSoundGap = 0.06;
}  // namespace

ClassSlot<Robot_Bots> Robot_Bots::instance;
RunEvent<Entity&, Entity&> Robot_Bots::settled;
RunEvent<Entity&, Entity&, Image*, float> Robot_Bots::hitLanded;

void Robot_Bots::declare(TypeDecl<Robot_Bots>& d) {
    d.field("animator", &Robot_Bots::animator);
    d.field("move", &Robot_Bots::move);
    d.field("presenttarget", &Robot_Bots::presenttarget);
    d.field("navMesh", &Robot_Bots::navMesh);
    d.field("downn", &Robot_Bots::downn);
    d.field("distance", &Robot_Bots::distance);
    d.field("canvasformeter", &Robot_Bots::canvasformeter);
    d.field("meter", &Robot_Bots::meter);
    d.field("frompresent", &Robot_Bots::frompresent);
    d.field("power", &Robot_Bots::power);
    d.op("Robotstartkilling", &Robot_Bots::Robotstartkilling);
    d.op("Robotfightstarter", &Robot_Bots::Robotfightstarter);
    d.op("Robotattack", &Robot_Bots::Robotattack);
    d.op("Robotmeterchange", &Robot_Bots::Robotmeterchange);
}

void Robot_Bots::onCreate() {
    instance.claim(*this);
}

void Robot_Bots::onStart() {
    entity().setLayer(kFighterLayer);

    Entity* model = entity().child(0);
    Entity* holder = model != nullptr ? model->child(0) : nullptr;
    animator = holder != nullptr ? holder->getComponent<Animator>() : nullptr;
    if (animator) {
        animator->setEnabled(false);  // the model stands still through the build phase
    }
    navMesh = entity().getComponent<NavMeshAgent>();

    const bool player = entity().compareTag("playerdino");
    if (Robot_BotsManager* manager = Robot_BotsManager::instance.get()) {
        (player ? manager->playerbots : manager->enemybots).emplace_back(&entity());
        Robot_BotsManager::noteRosterChange();
        if (Image* m = meter.get()) {
            m->color = player ? manager->PlayerColor : manager->BotColor;
        }
    }
    settleOnTile();
}

void Robot_Bots::settleOnTile() {
    frompresent = PhysicsWorld::of(host()).raycast(entity().position(), Vec3(0.0f, -1.0f, 0.0f));
    if (!frompresent || frompresent->tag != "grid" || frompresent->entity == nullptr) {
        return;
    }
    Entity& tileEntity = *frompresent->entity;
    entity().setPosition(tileEntity.position());
    settled.fire(entity(), tileEntity);
}

void Robot_Bots::onUpdate() {
    if (!move) {
        return;
    }
    Entity* target = presenttarget.get();
    if (target == nullptr) {
        move = false;
        Robotstartkilling();
        return;
    }
    const Vec3 to = target->position();
    const Vec3 at = entity().position();
    const float step = host().deltaTime() * kWalkSpeed;
    const Vec3 gap = to - at;
    const float left = glm::length(gap);
    walkTo((left <= step || left == 0.0f) ? to : at + gap * (step / left), *target);
    const float after = faceTowards(to);
    // An avoiding agent lands its step after this frame's timed sequences, so the check sees the
    // position its previous step reached; a straight step has landed already.
    if (after < kStrikeRange) {
        Robotfightstarter();
    }
}

// The same bits: a direction of -0 and one of +0 may turn the model differently.
template <class V>
static bool sameBits(const V& a, const V& b) {
    return std::memcmp(&a, &b, sizeof(V)) == 0;
}

float Robot_Bots::faceTowards(Vec3 to) {
    // A walker's direction rarely changes between frames (its target stands, or walks the same
    // line): turning it to the direction it faced last, when nothing turned it since, would set
    // the rotation it has, so the turn is skipped.
    const Vec3 gap = to - entity().position();
    const float left = glm::length(gap);
    const bool turns = left >= kTurnMinimum;
    const Vec3 direction = turns ? glm::normalize(gap) : Vec3(0.0f);
    if (turns && facingKnown_ && sameBits(direction, facing_) &&
        sameBits(entity().rotation(), faced_)) {
        return left;
    }
    entity().lookAt(to);
    if (turns) {
        facing_ = direction;
        faced_ = entity().rotation();
        facingKnown_ = true;
    }
    return left;
}

void Robot_Bots::walkTo(Vec3 next, Entity& target) {
    if (NavMeshAgent* agent = navMesh.get()) {
        agent->stepTo(next, target);
    } else {
        entity().setPosition(next);
    }
}

void Robot_Bots::Robotstartkilling() {
    Robot_BotsManager* manager = Robot_BotsManager::instance.get();
    if (manager == nullptr) {
        return;
    }
    presenttarget = manager->Robotreturnatarget(entity());
    if (!presenttarget) {
        setAnimatorBool("isWalking", false);
        setAnimatorBool("isAttacking", false);
        manager->Robotchecktodecide();
        return;
    }
    if (animator) {
        animator->setEnabled(true);
    }
    // The agent walks the fighter now; a lift on the board left it switched off.
    if (navMesh) {
        navMesh->setEnabled(true);
    }
    setAnimatorBool("isWalking", true);
    move = true;
}

void Robot_Bots::Robotfightstarter() {
    move = false;
    if (navMesh) {
        navMesh->stop();
    }
    if (Entity* target = presenttarget.get()) {
        entity().lookAt(target->position(), Vec3(0.0f, 1.0f, 0.0f));
    }
    if (animator) {
        animator->setEnabled(true);
    }
    startSequence(attackcall());
}

Sequence Robot_Bots::attackcall() {
    co_await wait(power);
    Robotattack();
}

void Robot_Bots::Robotattack() {
    Entity* target = presenttarget.get();
    if (target == nullptr) {
        Robotstartkilling();
        return;
    }
    setAnimatorBool("isWalking", false);
    setAnimatorBool("isAttacking", true);
    if (Robot_Bots* victim = target->getComponent<Robot_Bots>()) {
        Image* victimMeter = victim->meter.get();
        const float before = victimMeter != nullptr ? victimMeter->fillAmount() : 0.0f;
        victim->Robotmeterchange();
        SoundCue::PlaySpaced("hit", kHitSoundGap);
        hitLanded.fire(entity(), *target, victimMeter, before);
    }
    startSequence(attackcall());
}

void Robot_Bots::Robotmeterchange() {
    Image* m = meter.get();
    if (m == nullptr) {
        return;
    }
    float fill = std::clamp(m->fillAmount() - kHitDamage, 0.0f, 1.0f);
    if (fill < kEmptyMeter) {
        fill = 0.0f;
    }
    m->setFillAmount(fill);
    if (fill > 0.0f) {
        return;
    }
    Robot_BotsManager* manager = Robot_BotsManager::instance.get();
    if (entity().compareTag("playerdino")) {
        if (manager != nullptr) {
            Robot_BotsManager::removeFrom(manager->playerbots, entity());
        }
    } else if (entity().compareTag("enemydino")) {
        if (manager != nullptr) {
            Robot_BotsManager::removeFrom(manager->enemybots, entity());
        }
    } else {
        return;  // a fighter of neither side never dies
    }
    host().destroy(entity());
    // When the last fighters of both sides fall in the same frame nobody is left to search, so
    // the level is decided here instead (as a loss).
    if (manager != nullptr && manager->playerbots.empty() && manager->enemybots.empty()) {
        manager->Robotchecktodecide();
    }
}

void Robot_Bots::setAnimatorBool(const char* name, bool value) {
    if (Animator* a = animator.get()) {
        a->setBool(name, value);
    }
}

}  // namespace gf
