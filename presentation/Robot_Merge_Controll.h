// The model visual control: on a model with a chassis, a body child and two gun-fire effects, it
// dyes every renderer in the team colour, starts the idle clips, hides the gun fire and draws two
// on-screen toggles, one for running and one for firing.
#pragma once

#include <string>

#include "host/core/Component.h"
#include "host/core/Entity.h"
#include "host/core/Ref.h"
#include "host/core/TypeRegistry.h"
#include "host/core/Types.h"
#include "host/render/AnimationClip.h"

namespace gf {

class Robot_Merge_Controll : public Component {
  public:
    static void declare(TypeDecl<Robot_Merge_Controll>& d);

    void onCreate() override;
    void onStart() override;
    void onGui(ImmediateGui& gui) override;

    // What the two on-screen toggles do, for scenes that offer buttons of their own.
    void ToggleMotion();
    void ToggleFire();
    const std::string& motionLabel() const { return text; }
    const std::string& fireLabel() const { return textFire; }

  private:
    // The labels name the state a press switches to.
    std::string text = "Run";
    std::string textFire = "Start Fire";

  public:
    Color teamColor{1.0f, 0.0f, 0.0f, 1.0f};
    Ref<Entity> gunFire1;
    Ref<Entity> gunFire2;
    AnimationClipRef chasisIdle;
    AnimationClipRef bodyIdle;
    AnimationClipRef chasisRun;
    AnimationClipRef bodyRun;
    Ref<Entity> ChildToControll;
    // Whether the two toggles are drawn; a finished scene (the showcase) turns them off.
    bool showButtons = true;

  private:
    // Dyes the renderers of `trans` and of all its descendants, in their own material instances.
    void SetTeamColor(Entity& trans);
    void playClips(const AnimationClipRef& chassis, const AnimationClipRef& body);
    void showGunFire(bool shown);
};

}  // namespace gf
