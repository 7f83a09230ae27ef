// The model visual control: idle clips and hidden gun fire on creation, the team colour on the
// first frame, and the two immediate-mode toggles for running and firing.
#include "presentation/Robot_Merge_Controll.h"

#include "host/core/Host.h"
#include "host/render/Animation.h"
#include "host/render/Renderer.h"
#include "host/ui/ImmediateGui.h"
#include "host/ui/Rect.h"

namespace gf {

namespace {

// Plays the clip by its name, or stops the animation when no clip is set.
void playOrStop(Animation& animation, const AnimationClipRef& clip) {
    if (clip.isSet()) {
        animation.play(clip.name);
    } else {
        animation.stop();
    }
}

}  // namespace

void Robot_Merge_Controll::declare(TypeDecl<Robot_Merge_Controll>& d) {
    d.field("text", &Robot_Merge_Controll::text);
    d.field("textFire", &Robot_Merge_Controll::textFire);
    d.field("teamColor", &Robot_Merge_Controll::teamColor);
    d.field("gunFire1", &Robot_Merge_Controll::gunFire1);
    d.field("gunFire2", &Robot_Merge_Controll::gunFire2);
    d.field("chasisIdle", &Robot_Merge_Controll::chasisIdle);
    d.field("bodyIdle", &Robot_Merge_Controll::bodyIdle);
    d.field("chasisRun", &Robot_Merge_Controll::chasisRun);
    d.field("bodyRun", &Robot_Merge_Controll::bodyRun);
    d.field("ChildToControll", &Robot_Merge_Controll::ChildToControll);
    d.field("showButtons", &Robot_Merge_Controll::showButtons);
    d.op("ToggleMotion", &Robot_Merge_Controll::ToggleMotion);
    d.op("ToggleFire", &Robot_Merge_Controll::ToggleFire);
}

void Robot_Merge_Controll::onCreate() {
    playClips(chasisIdle, bodyIdle);
    showGunFire(false);
}

void Robot_Merge_Controll::onStart() {
    SetTeamColor(entity());
}

void Robot_Merge_Controll::onGui(ImmediateGui& gui) {
    if (!showButtons) {
        return;
    }
    // Every model draws its two buttons at the same place.
    gui.beginArea(Rect{10.0f, 10.0f, 100.0f, 100.0f});
    if (gui.button(text)) {
        ToggleMotion();
    }
    if (gui.button(textFire)) {
        ToggleFire();
    }
    gui.endArea();
}

void Robot_Merge_Controll::ToggleMotion() {
    if (text == "Run") {
        text = "Idle";
        playClips(chasisRun, bodyRun);
    } else {
        text = "Run";
        playClips(chasisIdle, bodyIdle);
    }
}

void Robot_Merge_Controll::ToggleFire() {
    const bool firing = textFire == "Start Fire";
    textFire = firing ? "Stop Fire" : "Start Fire";
    showGunFire(firing);
}

void Robot_Merge_Controll::SetTeamColor(Entity& trans) {
    // Own material instances only: the shared material keeps its colour for other models.
    for (const auto& c : trans.components()) {
        if (auto* renderer = objectCast<Renderer>(c.get())) {
            renderer->setColor("_DyeColor", teamColor);
        }
    }
    for (const auto& child : trans.children()) {
        SetTeamColor(*child);
    }
}

void Robot_Merge_Controll::playClips(const AnimationClipRef& chassis,
                                     const AnimationClipRef& body) {
    if (auto* own = entity().getComponent<Animation>()) {
        playOrStop(*own, chassis);
    }
    if (ChildToControll) {
        if (auto* child = ChildToControll->getComponent<Animation>()) {
            playOrStop(*child, body);
        }
    }
}

void Robot_Merge_Controll::showGunFire(bool shown) {
    if (gunFire1) {
        gunFire1->setActive(shown);
    }
    if (gunFire2) {
        gunFire2->setActive(shown);
    }
}

}  // namespace gf
