// The menu loader of scene 0: shows the menu and the top banner; play shows the loading panel
// and, after it has been on screen for 2.5 s, loads the stored level scene.
#pragma once

#include "host/core/Component.h"
#include "host/core/Ref.h"
#include "host/core/Sequence.h"
#include "host/core/TypeRegistry.h"

namespace gf {

class Entity;

class Robot_levelloder : public Component {
  public:
    static void declare(TypeDecl<Robot_levelloder>& d);

    Ref<Entity> Menu;
    Ref<Entity> Loading;

    void onStart() override;
    void RobotGameplay();
    // The map's replay of a won level: the same loading panel, then that level's scene, marked as
    // a replay so that the level counters stay where they are.
    void RobotReplay(int scene);

  private:
    Sequence loadRobot();
    void requestLevel();  // asks for the level's scene and stores what it asked for

    int level = 0;    // read on the first frame; a later change of the store is not seen
    int replay_ = 0;  // the level to replay, 0 for play
};

}  // namespace gf
