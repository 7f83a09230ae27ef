// The strength bar: the rosters' values every frame (a roster walk, no search).
#include "flow/Robot_StrengthBar.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/CombatValue.h"
#include "battle/Robot_BotsManager.h"
#include "board/Robot_Merge.h"
#include "host/core/Host.h"
#include "host/core/ReadOnlyField.h"
#include "host/prefs/PreferenceStore.h"

namespace gf {

// Compares the two rosters each frame and draws the player's share in one of two ways. While the
// board is up, onUpdate writes both values, sets the fill directly and picks a line of advice from
// the share. Once the board's surface is inactive, showBattle takes over the same fill and label,
// easing the one and counting fighters in the other. Texts are written only when they would
// change, and without a battle manager the bar stays as last drawn.
void Robot_StrengthBar::declare(TypeDecl<Robot_StrengthBar>& d) {
    d.field("playerFill", &Robot_StrengthBar::playerFill);
    d.field("label", &Robot_StrengthBar::label);
    d.field("playerValue", &Robot_StrengthBar::playerValue);
    d.field("enemyValue", &Robot_StrengthBar::enemyValue);
    d.field("playerValueText", &Robot_StrengthBar::playerValueText);
    d.field("enemyValueText", &Robot_StrengthBar::enemyValueText);
    d.field("readyShare", &Robot_StrengthBar::readyShare);
    d.field("closeShare", &Robot_StrengthBar::closeShare);
    d.field("readyText", &Robot_StrengthBar::readyText);
    d.field("closeText", &Robot_StrengthBar::closeText);
    d.field("weakText", &Robot_StrengthBar::weakText);
    d.field("mergeText", &Robot_StrengthBar::mergeText);
    d.field("battleText", &Robot_StrengthBar::battleText);
    d.field("easeSeconds", &Robot_StrengthBar::easeSeconds);
    // share_ is private and worked out anew each frame, so it is offered for reading only.
    readOnlyField<float>(d, "share", [](const Robot_StrengthBar& b) { return b.share_; });
}

void Robot_StrengthBar::onStart() {
    // Read once at the start: a win raises the stored number during the scene, and the hint should
    // not depend on that. A save without the key counts as the first level.
    tutorial_ = host().prefs().getInt("levelnum", 1) == 1;
}

// Two live player fighters of one kind that has a next rung: every such merge raises the army.
bool Robot_StrengthBar::canMerge(const Robot_BotsManager& manager, const Robot_Merge& board) {
    // Holds each mergeable kind met so far; the first repeat settles it, so a roster of A, B, A
    // returns true at the third fighter.
    std::vector<std::string> kinds;
    for (const auto& ref : manager.playerbots) {
        const Entity* fighter = ref.get();
        if (fighter == nullptr || !board.Robotgetdinoandmerge(*fighter)) {
            continue;
        }
        const std::string kind = Robot_Merge::modelName(*fighter);
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) {
            return true;
        }
        kinds.push_back(kind);
    }
    return false;
}

void Robot_StrengthBar::onUpdate() {
    const Robot_BotsManager* manager = Robot_BotsManager::instance.get();
    if (manager == nullptr) {
        return;
    }
    const double player = CombatValue::army(manager->playerbots);
    const double enemy = CombatValue::army(manager->enemybots);
    share_ = static_cast<float>(CombatValue::playerShare(player, enemy));
    // The attack puts the board away: from then on the bar follows the fight.
    const Robot_Merge* board = Robot_Merge::Instance.get();
    // A missing board or surface counts as the build phase, so the advice stays up rather than the
    // battle count.
    if (board != nullptr && board->gridsurface && !board->gridsurface->activeSelf()) {
        for (const Ref<Text>& value : {playerValue, enemyValue}) {
            if (Text* t = value.get()) {
                t->entity().setActive(false);
            }
        }
        showBattle(share_, manager->playerbots.size(), manager->enemybots.size());
        return;
    }
    showValues(player, enemy);
    if (Image* fill = playerFill.get()) {
        fill->setFillAmount(share_);
    }
    if (Text* text = label.get()) {
        // The roster walk comes last, so it runs only on the first level with a ready share, and
        // never with a null board.
        const bool merge =
            tutorial_ && share_ >= readyShare && board != nullptr && canMerge(*manager, *board);
        // Tested from the highest bound down: with the default bounds 0.55 and 0.5, a share of
        // 0.52 gives closeText and 0.49 gives weakText.
        const std::string& wanted = merge                  ? mergeText
                                    : share_ >= readyShare ? readyText
                                    : share_ >= closeShare ? closeText
                                                           : weakText;
        if (text->text() != wanted) {
            text->setText(wanted);
        }
    }
}

namespace {

// A value as the player reads it: a whole number, as the lose panel gives the gap.
std::string filled(std::string text, double value) {
    const std::string key = "{value}";
    // An infinite or NaN value shows as 0, and the cap of 1e9 keeps the rounded number within a
    // 32-bit long. "You {value}" with 16.7 becomes "You 17".
    const double shown = std::isfinite(value) ? std::clamp(value, 0.0, 1e9) : 0.0;
    if (auto at = text.find(key); at != std::string::npos) {
        text.replace(at, key.size(), std::to_string(std::lround(shown)));
    }
    return text;
}

void write(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.get(); t != nullptr && t->text() != text) {
        t->setText(text);
    }
}

}  // namespace

// Called every build frame; a change lost in rounding, such as 16.7 to 17.2, leaves the text
// alone.
void Robot_StrengthBar::showValues(double player, double enemy) {
    write(playerValue, filled(playerValueText, player));
    write(enemyValue, filled(enemyValueText, enemy));
}

void Robot_StrengthBar::showBattle(float share, std::size_t players, std::size_t enemies) {
    const float dt = host().deltaTime();
    // Closes a part of the gap that depends on the time passed, so the pace does not hang on the
    // frame rate. With easeSeconds 0.3 a frame of 0.1 s closes about 28 percent; zero or less
    // jumps straight to the share.
    const float follow = easeSeconds > 0.0f ? 1.0f - std::exp(-dt / easeSeconds) : 1.0f;
    // The first battle frame takes the share as it is, having nothing to ease from. Later, 0.6
    // heading for 0.4 over 0.1 s goes to about 0.543.
    const float next = shown_ < 0.0f ? share : shown_ + (share - shown_) * follow;
    if (next != shown_) {
        shown_ = next;
        if (Image* fill = playerFill.get()) {
            fill->setFillAmount(shown_);
        }
    }
    // Both counts packed into one number: 12 against 7 gives 120007. The caps keep the halves
    // apart and the whole below 100 million, well inside an int.
    const int counts = static_cast<int>(std::min<std::size_t>(players, 9999) * 10000 +
                                        std::min<std::size_t>(enemies, 9999));
    if (counts == counted_) {
        return;
    }
    counted_ = counts;
    // A copy, so battleText keeps its placeholders for the next change of the counts.
    std::string text = battleText;
    auto fill = [&text](const std::string& key, std::size_t n) {
        if (auto at = text.find(key); at != std::string::npos) {
            text.replace(at, key.size(), std::to_string(n));
        }
    };
    fill("{player}", players);
    fill("{enemy}", enemies);
    if (Text* label_ = label.get()) {
        label_->setText(text);
    }
}

}  // namespace gf
