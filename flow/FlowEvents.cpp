// The game flow's listeners to the battle's events (FlowEvents.h).
#include "flow/FlowEvents.h"

#include "battle/Robot_BotsManager.h"
#include "board/Robot_Merge.h"
#include "flow/Robot_NewRobotCard.h"
#include "flow/Robot_UiManager.h"

namespace gf {

// Subscribes three callbacks to battle and merge events. Each one looks its target up through the
// static instance slot when the event fires, and does nothing if the slot is empty, so no
// component pointer is kept across scene changes.
void connectFlowEvents(Host& host) {
    Robot_BotsManager::decided.connect(host, [](bool won) {
        if (Robot_UiManager* ui = Robot_UiManager::Instance.get()) {
            ui->startSequence(won ? ui->won() : ui->Robotfail());
        }
    });
    Robot_Merge::merged.connect(host, [](Entity& fighter, Vec3 /*at*/) {
        if (Robot_NewRobotCard* card = Robot_NewRobotCard::instance.get()) {
            card->merged(fighter);
        }
    });
    Robot_BotsManager::grantsGone.connect(host, [] {
        if (Robot_UiManager* ui = Robot_UiManager::Instance.get()) {
            ui->Robotremovedinobutton();
        }
    });
}

}  // namespace gf
