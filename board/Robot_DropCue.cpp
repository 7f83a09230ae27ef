// The drop cue: one of three marks moved onto the tile under a held fighter.
#include "board/Robot_DropCue.h"

#include <string>

#include "board/UiShow.h"
#include "host/core/Entity.h"
#include "host/core/ReadOnlyField.h"

namespace gf {

ClassSlot<Robot_DropCue> Robot_DropCue::instance;

namespace {

// Just above the tile's top face, so the mark is not lost in it.
constexpr float kAboveTile = 0.035f;

const char* verdictName(DropVerdict v) {
    switch (v) {
        case DropVerdict::Drop:
            return "drop";
        case DropVerdict::Merge:
            return "merge";
        case DropVerdict::Refuse:
            return "refuse";
        case DropVerdict::None:
            break;
    }
    return "none";
}

}  // namespace

void Robot_DropCue::declare(TypeDecl<Robot_DropCue>& d) {
    d.field("drop", &Robot_DropCue::drop);
    d.field("merge", &Robot_DropCue::merge);
    d.field("refuse", &Robot_DropCue::refuse);
    readOnlyField<std::string>(d, "verdict",
                               [](const Robot_DropCue& c) { return verdictName(c.verdict_); });
}

void Robot_DropCue::onCreate() {
    instance.claim(*this);
}

void Robot_DropCue::onStart() {
    // Nothing is held when a level starts. show() may have run already (a press in the frame the
    // level came up): keep what it set.
    if (verdict_ == DropVerdict::None) {
        hide();
    }
}

void Robot_DropCue::show(const Entity& tile, DropVerdict verdict) {
    if (verdict == DropVerdict::None) {
        hide();
        return;
    }
    verdict_ = verdict;
    entity().setPosition(tile.position() + Vec3(0.0f, kAboveTile, 0.0f));
    setShown(drop, verdict == DropVerdict::Drop);
    setShown(merge, verdict == DropVerdict::Merge);
    setShown(refuse, verdict == DropVerdict::Refuse);
}

void Robot_DropCue::hide() {
    verdict_ = DropVerdict::None;
    setShown(drop, false);
    setShown(merge, false);
    setShown(refuse, false);
}

}  // namespace gf
