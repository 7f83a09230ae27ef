// The level map of the menu: the fourteen levels in order with the best stars of each, the level
// reached highlighted and the later ones locked, and one entry for the endless levels after the
// fourteenth. A won level replays; the level reached and the endless entry play as Play does.
#pragma once

#include <vector>

#include "host/core/Component.h"
#include "host/core/Entity.h"
#include "host/core/Ref.h"
#include "host/core/TypeRegistry.h"
#include "host/core/Types.h"
#include "host/ui/Button.h"
#include "host/ui/Text.h"

namespace gf {

class Robot_levelloder;

class Robot_LevelMap : public Component {
  public:
    static void declare(TypeDecl<Robot_LevelMap>& d);

    void onStart() override;

    void Open();
    void Close();
    void PlayLevel(int level);  // bound to each level's button with its number
    void PlayEndless();

    Ref<Entity> panel;  // the map itself
    Ref<Entity> menu;   // the menu panel it takes the place of
    Ref<Robot_levelloder> loader;
    std::vector<Ref<Button>> levelButtons;  // levels 1..14; each button's face is its own Panel
    std::vector<Ref<Text>> starLabels;      // under each button: its stars, or "locked"
    Ref<Button> endlessButton;
    Ref<Text> endlessLabel;
    Ref<Text> infoText;  // the answer to a tap that opens nothing
    Color wonColor{0.16f, 0.45f, 0.86f, 1.0f};
    Color reachedColor{0.95f, 0.62f, 0.10f, 1.0f};
    Color lockedColor{0.22f, 0.24f, 0.30f, 1.0f};

  private:
    void refresh();
    void colour(const Ref<Button>& button, const Color& c);
    void leave();
    int won_ = 0;      // levels won, 0..14
    int reached_ = 1;  // "levelnum": past 14 the endless entry is the one reached
};

}  // namespace gf
