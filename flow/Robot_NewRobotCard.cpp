// The "New robot!" card: which kind a merge made, whether it is the first of its kind, and the
// card's short life on the screen.
#include "flow/Robot_NewRobotCard.h"

#include <iomanip>
#include <sstream>
#include <string>

#include "battle/CombatValue.h"
#include "battle/Robot_Bots.h"
#include "board/Robot_Merge.h"
#include "board/UiShow.h"
#include "flow/LevelProgress.h"
#include "host/core/Host.h"
#include "host/scene/EntityTemplate.h"
#include "host/scene/TemplateRef.h"

namespace gf {

ClassSlot<Robot_NewRobotCard> Robot_NewRobotCard::instance;

namespace {

// Three figures, as the showcase writes values: 1.82, 16.7, 625.
std::string threeFigures(double value) {
    std::ostringstream out;
    out << std::setprecision(3) << value;
    return out.str();
}

// The board's ladder rung whose model `fighter` shares; -1 when none.
int rungOf(const Robot_Merge& board, const Entity& fighter) {
    const std::string model = Robot_Merge::modelName(fighter);
    for (std::size_t i = 0; i < board.dinos.size(); ++i) {
        const Entity* proto = board.dinos[i] ? board.dinos[i]->prototype() : nullptr;
        if (!model.empty() && proto != nullptr && Robot_Merge::modelName(*proto) == model) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The board is put away from the attack on: the battle is no time for a card.
bool inBattle() {
    const Robot_Merge* board = Robot_Merge::Instance.get();
    return board == nullptr || !board->gridsurface || !board->gridsurface->activeSelf();
}

}  // namespace

void Robot_NewRobotCard::declare(TypeDecl<Robot_NewRobotCard>& d) {
    d.field("card", &Robot_NewRobotCard::card);
    d.field("nameText", &Robot_NewRobotCard::nameText);
    d.field("valueText", &Robot_NewRobotCard::valueText);
    d.field("seconds", &Robot_NewRobotCard::seconds);
    d.op("Skip", &Robot_NewRobotCard::Skip);
}

void Robot_NewRobotCard::onCreate() {
    instance.claim(*this);
}

void Robot_NewRobotCard::onStart() {
    setShown(card, false);
}

void Robot_NewRobotCard::onUpdate() {
    if (!showing()) {
        return;
    }
    left_ -= host().deltaTime();
    if (left_ <= 0.0f || inBattle()) {
        hide();
    }
}

bool Robot_NewRobotCard::showing() const {
    return card && card->activeSelf();
}

void Robot_NewRobotCard::merged(const Entity& fighter) {
    const Robot_Merge* board = Robot_Merge::Instance.get();
    if (board == nullptr || inBattle()) {
        return;
    }
    const int rung = rungOf(*board, fighter);
    const int kinds = static_cast<int>(board->dinos.size());
    if (!LevelProgress::recordMade(host().prefs(), rung, kinds)) {
        return;  // known already, or of no kind on the ladder
    }
    const Entity* proto = board->dinos[static_cast<std::size_t>(rung)]->prototype();
    // The value of the fighter just made, as the strength bar counts it.
    const auto* stats = fighter.getComponent<Robot_Bots>();
    setLabel(nameText, proto->name());
    setLabel(valueText, "Value " + threeFigures(stats != nullptr ? CombatValue::of(*stats) : 0.0));
    left_ = seconds > 0.0f ? seconds : 0.0f;
    setShown(card, true);
}

void Robot_NewRobotCard::Skip() {
    hide();
}

void Robot_NewRobotCard::hide() {
    left_ = 0.0f;
    setShown(card, false);
}

}  // namespace gf
