// Where the player stands, on the menu: the level reached, the purse, the stars won, and a robot
// of the strongest kind the player has sent into battle standing between the title and Play.
#pragma once

#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Entity.h"
#include "host/core/Ref.h"
#include "host/core/TypeRegistry.h"
#include "host/ui/Text.h"

namespace gf {

class Robot_MenuStatus : public Component {
  public:
    static void declare(TypeDecl<Robot_MenuStatus>& d);

    void onStart() override;

  private:
    void hideNamed(Entity& e) const;

    Ref<Text> levelText;              // "Level 9 of 14", past them "Endless: level 23"
    Ref<Text> coinsText;              // "340 coins"
    Ref<Text> starsText;              // "★ 12 of 42"
    Ref<Text> kindText;               // "Your strongest: Crusher"
    std::vector<Ref<Entity>> models;  // one per kind, weakest first; only the chosen one shows
    std::string hiddenChild;          // a part of the models the menu does without (a name tag)
};

}  // namespace gf
