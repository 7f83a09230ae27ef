// Target markers: one flat arrow per player fighter, from the fighter to the opponent the battle
// manager's search names for it, placed again every frame of the build phase.
#include "presentation/TargetMarkers.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "battle/Robot_BotsManager.h"
#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/render/MeshRenderer.h"
#include "host/scene/Material.h"

namespace gf {

ClassSlot<TargetMarkers> TargetMarkers::instance;

namespace {

constexpr float kMinShaft = 0.05f;  // two fighters nearly touching still get a visible stub

Quat yaw(float radians) {
    return glm::angleAxis(radians, Vec3(0.0f, 1.0f, 0.0f));
}

MeshRenderer& box(Entity& e, const MaterialRef& material) {
    auto& r = e.addComponent<MeshRenderer>();
    r.shape = "box";
    r.setSharedMaterial(material);
    return r;
}

}  // namespace

void TargetMarkers::declare(TypeDecl<TargetMarkers>& d) {
    d.field("fighters", &TargetMarkers::fighters);
    d.field("targets", &TargetMarkers::targets);
}

void TargetMarkers::ensure(Host& host) {
    if (!instance) {
        host.createEntity("TargetMarkers").addComponent<TargetMarkers>();
    }
}

void TargetMarkers::onCreate() {
    instance.claim(*this);
}

void TargetMarkers::onUpdate() {
    Robot_BotsManager* manager = Robot_BotsManager::instance.get();
    // Once the attack is given the fighters pick their own targets as they go: the arrows end
    // with the build phase and cost nothing after it.
    if (manager == nullptr || manager->attacked() || manager->over) {
        fighters.clear();
        targets.clear();
        hideFrom(0);
        // Without a manager (not made yet) it keeps looking; after the attack it sleeps.
        setEnabled(manager == nullptr);
        return;
    }
    fighters.clear();
    targets.clear();
    for (const Ref<Entity>& ref : manager->playerbots) {
        Entity* fighter = ref.get();
        Entity* target = fighter != nullptr ? manager->nearestOpponent(*fighter) : nullptr;
        if (target == nullptr) {
            continue;
        }
        point(arrow(fighters.size()), fighter->position(), target->position());
        fighters.emplace_back(fighter);
        targets.emplace_back(target);
    }
    hideFrom(fighters.size());
}

Entity* TargetMarkers::shownTarget(const Entity& fighter) const {
    for (std::size_t i = 0; i < fighters.size(); ++i) {
        if (fighters[i].get() == &fighter) {
            return targets[i].get();
        }
    }
    return nullptr;
}

Entity& TargetMarkers::arrow(std::size_t index) {
    if (index < arrows_.size()) {
        if (Entity* kept = arrows_[index].get()) {
            return *kept;
        }
    }
    const Robot_BotsManager* manager = Robot_BotsManager::instance.get();
    auto material = std::make_shared<Material>("TargetMarker");
    material->shading = "unlit";
    material->setColor("_Color",
                       manager != nullptr ? manager->PlayerColor : Color(0.25f, 0.65f, 1.0f, 1.0f));
    Entity& root = host().createEntity("TargetArrow", &entity());
    box(host().createEntity("Shaft", &root), material);
    for (const char* barb : {"BarbLeft", "BarbRight"}) {
        box(host().createEntity(barb, &root), material).size =
            Vec3(kLineWidth, kThickness, kHeadLength);
    }
    if (index >= arrows_.size()) {
        arrows_.resize(index + 1);
    }
    arrows_[index] = &root;
    return root;
}

// The arrow lies flat on the board: from the fighter's rim to just short of the target, with
// two barbs at its tip.
void TargetMarkers::point(Entity& arrow, Vec3 from, Vec3 to) {
    Vec3 gap = to - from;
    gap.y = 0.0f;
    const float distance = glm::length(gap);
    const Vec3 ahead = distance > 0.0f ? gap / distance : Vec3(0.0f, 0.0f, 1.0f);
    const float shaft = std::max(distance - kFighterGap - kTargetGap, kMinShaft);
    arrow.setActive(true);
    arrow.setPosition(Vec3(from.x, kLineHeight, from.z) + ahead * kFighterGap);
    arrow.setRotation(yaw(std::atan2(ahead.x, ahead.z)));

    Entity& line = *arrow.child(0);
    line.setLocalPosition(Vec3(0.0f, 0.0f, shaft * 0.5f));
    line.getComponent<MeshRenderer>()->size = Vec3(kLineWidth, kThickness, shaft);
    // Each barb runs back from the tip, turned kHeadAngle off the shaft to its side.
    const float side[2] = {1.0f, -1.0f};
    for (int i = 0; i < 2; ++i) {
        Entity& barb = *arrow.child(static_cast<std::size_t>(i) + 1);
        const Vec3 back(side[i] * std::sin(kHeadAngle), 0.0f, -std::cos(kHeadAngle));
        barb.setLocalPosition(Vec3(0.0f, 0.0f, shaft) + back * (kHeadLength * 0.5f));
        barb.setLocalRotation(yaw(-side[i] * kHeadAngle));
    }
}

void TargetMarkers::hideFrom(std::size_t index) {
    for (std::size_t i = index; i < arrows_.size(); ++i) {
        if (Entity* a = arrows_[i].get(); a != nullptr && a->activeSelf()) {
            a->setActive(false);
        }
    }
}

}  // namespace gf
