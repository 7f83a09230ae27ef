// The "New robot!" card: the first merge that makes a kind the player has never had shows its
// name and value for a few seconds above the board, which stays free to play on. A tap on the
// card skips it; the attack puts it away, so it never stands over a battle.
#pragma once

#include "host/core/ClassSlot.h"
#include "host/core/Component.h"
#include "host/core/Entity.h"
#include "host/core/Ref.h"
#include "host/core/TypeRegistry.h"
#include "host/ui/Text.h"

namespace gf {

class Robot_NewRobotCard : public Component {
  public:
    static void declare(TypeDecl<Robot_NewRobotCard>& d);

    // The card of the running level; none once its scene is gone.
    static ClassSlot<Robot_NewRobotCard> instance;

    Ref<Entity> card;  // a button over the enemy side of the field: a tap on it skips it
    Ref<Text> nameText;
    Ref<Text> valueText;
    float seconds = 2.5f;  // on the frame clock: a paused level holds the card

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    // A merge made `fighter`: the card comes up when its kind is made for the first time, and
    // the kind is stored as made (in the merge's save).
    void merged(const Entity& fighter);
    void Skip();  // the card's own button
    bool showing() const;

  private:
    void hide();
    float left_ = 0.0f;
};

}  // namespace gf
