// The bonus button's label, rewritten when the meter's multiplier changes.
#include "flow/Robot_BonusLabel.h"

#include "flow/Robot_UiManager.h"
#include "host/core/Entity.h"
#include "host/ui/Button.h"
#include "host/ui/HandleMover.h"

namespace gf {

namespace {

void fill(std::string& text, const std::string& key, long long value) {
    if (auto at = text.find(key); at != std::string::npos) {
        text.replace(at, key.size(), std::to_string(value));
    }
}

}  // namespace

void Robot_BonusLabel::declare(TypeDecl<Robot_BonusLabel>& d) {
    d.field("text", &Robot_BonusLabel::text);
}

std::string Robot_BonusLabel::labelFor(int multiply) const {
    if (multiply < 2) {
        return {};
    }
    std::string out = text;
    fill(out, "{multiplier}", multiply);
    fill(out, "{reward}", static_cast<long long>(Robot_UiManager::kWinReward) * multiply);
    return out;
}

void Robot_BonusLabel::onUpdate() {
    const Robot_UiManager* ui = Robot_UiManager::Instance.get();
    auto* button = entity().getComponent<Button>();
    if (ui == nullptr || button == nullptr || ui->Multiply == shown_) {
        return;
    }
    // A claim stops the handle and pays what the label said at the tap; a zone contact that
    // arrives after the stop does not rewrite it.
    const Entity* handle = ui->handle.get();
    const auto* mover = handle != nullptr ? handle->getComponent<HandleMover>() : nullptr;
    if (mover != nullptr && !mover->moving && shown_ >= 2) {
        return;
    }
    shown_ = ui->Multiply;
    if (std::string label = labelFor(shown_); !label.empty()) {
        button->label = label;
    }
}

}  // namespace gf
