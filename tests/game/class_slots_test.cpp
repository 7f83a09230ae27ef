// The game's class-wide slots, every one: the first object of its class that is created holds the
// slot, a later one does not take it over, an owner that is destroyed reads as none, and a run that
// ends leaves the slot empty, so that the next run in the same process starts as a new one would.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "ads/AdManager.h"
#include "battle/Robot_Bots.h"
#include "battle/Robot_BotsManager.h"
#include "board/Robot_DropCue.h"
#include "board/Robot_Merge.h"
#include "board/Robot_MergeHint.h"
#include "flow/Robot_SaveNotice.h"
#include "flow/Robot_UiManager.h"
#include "host/core/ClassSlot.h"
#include "presentation/Robot_AudioManager.h"
#include "presentation/Robot_OutcomeBeat.h"
#include "presentation/Robot_Particaleffect.h"
#include "presentation/Robot_SceneFade.h"

namespace gf::test {
namespace {

struct SlotCase {
    std::string name;
    std::function<Component&(Entity&)> add;  // gives an entity one object of the slot's class
    std::function<Component*()> held;        // what the slot names now
    std::function<Handle()> handle;          // the reference the slot keeps, alive or not
};

template <class T>
SlotCase slotOf(std::string name, ClassSlot<T>& slot) {
    return {std::move(name), [](Entity& e) -> Component& { return e.addComponent<T>(); },
            [&slot]() -> Component* { return slot.get(); }, [&slot] { return slot.handle(); }};
}

std::vector<SlotCase> everySlot() {
    return {
        slotOf("Robot_Merge::Instance", Robot_Merge::Instance),
        slotOf("Robot_MergeHint::instance", Robot_MergeHint::instance),
        slotOf("Robot_DropCue::instance", Robot_DropCue::instance),
        slotOf("Robot_BotsManager::instance", Robot_BotsManager::instance),
        slotOf("Robot_Bots::instance", Robot_Bots::instance),
        slotOf("Robot_UiManager::Instance", Robot_UiManager::Instance),
        slotOf("Robot_AudioManager::instance", Robot_AudioManager::instance),
        slotOf("Robot_Particaleffect::instance", Robot_Particaleffect::instance),
        slotOf("Robot_SceneFade::instance", Robot_SceneFade::instance),
        slotOf("Robot_SaveNotice::instance", Robot_SaveNotice::instance),
        slotOf("Robot_OutcomeBeat::instance", Robot_OutcomeBeat::instance),
        slotOf("AdManager::instance", AdManager::instance),
    };
}

struct OneRun : GameFixture {
    void TestBody() override {}
    using GameFixture::frames;
    using GameFixture::host;
};

TEST(ClassSlots, TheFirstClaimerHoldsTheSlotUntilItGoesAndTheRunLeavesItEmpty) {
    for (const SlotCase& slot : everySlot()) {
        SCOPED_TRACE(slot.name);
        {
            OneRun run;
            Component& first = slot.add(run.host().createEntity("First"));
            EXPECT_EQ(slot.held(), &first);
            Component& second = slot.add(run.host().createEntity("Second"));
            run.frames(2);
            EXPECT_EQ(slot.held(), &first);
            EXPECT_NE(slot.held(), &second);
            // The run ends with its owner alive.
        }
        // Without the reset this would still name an object of the ended run's table.
        EXPECT_EQ(slot.handle(), Handle{});
        EXPECT_EQ(slot.held(), nullptr);
        {
            OneRun run;
            Entity& owner = run.host().createEntity("Owner");
            slot.add(owner);
            ASSERT_NE(slot.held(), nullptr);
            run.host().destroy(owner);
            run.frames(1);
            EXPECT_EQ(slot.held(), nullptr);
            // A new object of the class after its owner went takes the empty slot.
            Component& next = slot.add(run.host().createEntity("Next"));
            EXPECT_EQ(slot.held(), &next);
        }
        EXPECT_EQ(slot.handle(), Handle{});
    }
}

}  // namespace
}  // namespace gf::test
