// The save notice: follows the preference store's trouble, redrawn only when it changes.
#include "flow/Robot_SaveNotice.h"

#include "ads/AdManager.h"
#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/prefs/PreferenceStore.h"
#include "host/ui/Text.h"

namespace gf {

ClassSlot<Robot_SaveNotice> Robot_SaveNotice::instance;

void Robot_SaveNotice::declare(TypeDecl<Robot_SaveNotice>& d) {
    d.field("label", &Robot_SaveNotice::label);
    d.field("backing", &Robot_SaveNotice::backing);
}

void Robot_SaveNotice::onCreate() {
    instance.claimForRun(*this);
}

std::string Robot_SaveNotice::message(const PreferenceStore& store) {
    switch (store.trouble()) {
        case PreferenceStore::Trouble::unread:
            return "Saved progress could not be read: " + store.troubleCause() +
                   ". It is kept as it is; this game is not saved.";
        case PreferenceStore::Trouble::inUse:
            return "Another Gearfuse game is using this save. This game is not saved.";
        case PreferenceStore::Trouble::saveFailed:
            return "Progress could not be saved: " + store.troubleCause();
        case PreferenceStore::Trouble::none:
            break;
    }
    // Nothing keeps the progress off the disk, but the player is told why it is not all there.
    return store.damage();
}

std::string Robot_SaveNotice::loadFailure(std::optional<int> scene) {
    if (!scene) {
        return {};
    }
    return std::string(*scene == 0 ? "The menu" : "This level") +
           " could not be loaded: a file of the game is missing or damaged. Reinstall the game.";
}

void Robot_SaveNotice::onUpdate() {
    // The banner takes the bottom edge of the screen and is drawn over every canvas: while the
    // notice is up there is no banner, or the notice would be hidden under it. Said every frame,
    // as the ad facade may join the run after the notice first showed.
    AdManager::HoldBanner(showing_);
    const PreferenceStore& store = host().prefs();
    const std::optional<int> failedLoad = host().failedSceneLoad();
    if (store.troubleRevision() == seen_ && failedLoad == seenFailedLoad_) {
        return;
    }
    seen_ = store.troubleRevision();
    seenFailedLoad_ = failedLoad;
    // Trouble with the save first: it is what loses progress.
    std::string text = message(store);
    if (store.trouble() == PreferenceStore::Trouble::none && failedLoad) {
        text = loadFailure(failedLoad);
    }
    showing_ = !text.empty();
    AdManager::HoldBanner(showing_);
    if (Text* l = label.get()) {
        l->setText(text);
        l->entity().setActive(!text.empty());
    }
    if (Entity* b = backing.get()) {
        b->setActive(!text.empty());
    }
}

}  // namespace gf
