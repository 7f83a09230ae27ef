// The meter handle's zone contacts: seven tagged zones, each hiding its own marker in the level
// UI's Mul and setting the multiplier that the zone stands for.
#include "flow/HandleManager.h"

#include <array>
#include <cstddef>

#include "flow/Robot_UiManager.h"
#include "host/core/Entity.h"
#include "host/physics/Collider2D.h"

namespace gf {

namespace {

struct Zone {
    const char* tag;
    std::size_t marker;  // index in Mul of the marker hidden while this zone is the last entered
    int multiplier;
};

// Rising from 2 to 5 and falling back to 2 along the meter.
constexpr std::array<Zone, 7> kZones{{
    {"X2", 0, 2},
    {"X3", 1, 3},
    {"X4", 2, 4},
    {"X5", 3, 5},
    {"X4_1", 4, 4},
    {"X3_1", 5, 3},
    {"X2_1", 6, 2},
}};

}  // namespace

void HandleManager::declare(TypeDecl<HandleManager>& /*d*/) {}

void HandleManager::onTriggerEnter2D(Collider2D& other) {
    if (other.attached()) {
        enterZone(other.entity().tag());
    }
}

void HandleManager::enterZone(const std::string& tag) {
    for (const Zone& zone : kZones) {
        if (tag != zone.tag) {
            continue;
        }
        Robot_UiManager* ui = Robot_UiManager::Instance.get();
        if (ui == nullptr) {
            return;
        }
        // A scene with fewer than seven markers is invalid; only the markers it has are touched.
        for (std::size_t i = 0; i < kZones.size() && i < ui->Mul.size(); ++i) {
            if (Entity* marker = ui->Mul[i].get()) {
                marker->setActive(i != zone.marker);
            }
        }
        ui->Multiply = zone.multiplier;
    }
}

}  // namespace gf
