// Board tile: occupancy record and a self-timing highlight.
#include "board/Robot_grid.h"

#include "battle/Robot_BotsManager.h"
#include "host/core/Host.h"
#include "host/render/MeshRenderer.h"

namespace gf {

namespace {
constexpr int kTileLayer = 6;
// Whatever a scene holds, a highlight lasts this long.
constexpr float kHighlightSeconds = 0.05f;
}  // namespace

void Robot_grid::declare(TypeDecl<Robot_grid>& d) {
    d.field("time", &Robot_grid::time);
    d.field("resettime", &Robot_grid::resettime);
    d.field("a", &Robot_grid::a);
    d.field("have", &Robot_grid::have);
    d.op("Robotgreenpanle", &Robot_grid::Robotgreenpanle);
    d.op("Robotgridpanel", &Robot_grid::Robotgridpanel);
}

void Robot_grid::onCreate() {
    entity().setLayer(kTileLayer);
}

void Robot_grid::onStart() {
    time = kHighlightSeconds;
    resettime = kHighlightSeconds;
}

void Robot_grid::onUpdate() {
    if (!a) {
        return;
    }
    time -= host().deltaTime();
    // Strictly below zero: a countdown landing exactly on 0 stays lit one more frame.
    if (time < 0.0f) {
        Robotgridpanel();
    }
}

void Robot_grid::Robotgreenpanle() {
    showMaterial(true);
    a = true;
    time = resettime;
}

void Robot_grid::Robotgridpanel() {
    a = false;
    time = resettime;
    showMaterial(false);
}

void Robot_grid::showMaterial(bool lit) {
    Robot_BotsManager* manager = Robot_BotsManager::instance.get();
    auto* renderer = entity().getComponent<MeshRenderer>();
    if (manager == nullptr || renderer == nullptr) {
        return;  // not a valid level; keep the state change, skip the look
    }
    renderer->setSharedMaterial(lit ? manager->greengrid : manager->planegrid);
}

}  // namespace gf
