// Registers the component types of the presentation (presentation/): one registry.add<T>("T") line
// per class.
#include "presentation/PresentationTypes.h"

#include "host/core/TypeRegistry.h"
#include "presentation/Robot_AudioManager.h"
#include "presentation/Robot_BossStage.h"
#include "presentation/Robot_CameraControll.h"
#include "presentation/Robot_FadeIn.h"
#include "presentation/Robot_Feedback.h"
#include "presentation/Robot_Merge_Controll.h"
#include "presentation/Robot_OutcomeBeat.h"
#include "presentation/Robot_Particaleffect.h"
#include "presentation/Robot_SceneFade.h"
#include "presentation/Robot_Showcase.h"
#include "presentation/TargetMarkers.h"

namespace gf {

// The strings are what scene files refer to, so renaming a class must leave its string alone, or
// the scenes that use it must change too. Robot_Haptics has no line because it is a plain class of
// static members, not a component.
void registerPresentationTypes(TypeRegistry& types) {
    types.add<Robot_AudioManager>("Robot_AudioManager");
    types.add<Robot_Particaleffect>("Robot_Particaleffect");
    types.add<Robot_CameraControll>("Robot_CameraControll");
    types.add<Robot_Merge_Controll>("Robot_Merge_Controll");
    types.add<Robot_Showcase>("Robot_Showcase");
    // Fighters get this one from game code on first use, through Robot_Feedback::of, yet it is
    // registered like the components that scenes place.
    types.add<Robot_Feedback>("Robot_Feedback");
    types.add<Robot_OutcomeBeat>("Robot_OutcomeBeat");
    types.add<Robot_BossStage>("Robot_BossStage");
    types.add<Robot_SceneFade>("Robot_SceneFade");
    types.add<Robot_FadeIn>("Robot_FadeIn");
    types.add<TargetMarkers>("TargetMarkers");
}

}  // namespace gf
