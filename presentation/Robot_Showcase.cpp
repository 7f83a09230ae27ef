// The robot showcase: opening hides the menu and its camera and shows the kinds; closing brings
// the menu back as it was.
#include "presentation/Robot_Showcase.h"

#include <algorithm>
#include <cmath>

#include "flow/LevelProgress.h"
#include "flow/Robot_levelloder.h"
#include "host/core/Host.h"
#include "host/core/ReadOnlyField.h"
#include "host/prefs/PreferenceStore.h"
#include "host/render/Camera.h"
#include "host/render/Renderer.h"
#include "host/ui/Button.h"
#include "presentation/Robot_CameraControll.h"
#include "presentation/Robot_Merge_Controll.h"

namespace gf {

// Steps through a list of robot models and shows one, or the whole row with one marked. Open
// records each thing it switches off, and Close switches on just what was recorded, so anything
// already hidden stays hidden. `index` is the shared choice: Next and Previous move it, showModel
// brings the models, texts and buttons into line with it, and Run and Fire act on it through
// chosenControl. `known_`, filled on opening, decides which kinds are locked, and must be read
// before showModel uses it. Recolouring the locked models is left to a later onUpdate.
void Robot_Showcase::declare(TypeDecl<Robot_Showcase>& d) {
    d.field("view", &Robot_Showcase::view);
    d.field("openButton", &Robot_Showcase::openButton);
    d.field("models", &Robot_Showcase::models);
    d.field("kindLabel", &Robot_Showcase::kindLabel);
    d.field("index", &Robot_Showcase::index);
    d.field("lineup", &Robot_Showcase::lineup);
    d.field("marker", &Robot_Showcase::marker);
    d.field("infoLabel", &Robot_Showcase::infoLabel);
    d.field("kindInfo", &Robot_Showcase::kindInfo);
    d.field("runButton", &Robot_Showcase::runButton);
    d.field("fireButton", &Robot_Showcase::fireButton);
    d.field("fitHalfWidth", &Robot_Showcase::fitHalfWidth);
    d.field("lockedColor", &Robot_Showcase::lockedColor);
    d.field("lockedName", &Robot_Showcase::lockedName);
    d.field("menuScenery", &Robot_Showcase::menuScenery);
    readOnlyField<bool>(d, "open", [](const Robot_Showcase& s) { return s.open; });
    d.op("Open", &Robot_Showcase::Open);
    d.op("Close", &Robot_Showcase::Close);
    d.op("Next", &Robot_Showcase::Next);
    d.op("Previous", &Robot_Showcase::Previous);
    d.op("Run", &Robot_Showcase::Run);
    d.op("Fire", &Robot_Showcase::Fire);
}

// The menu loader's panel covers the whole screen, so it must make way for the showcase.
Entity* Robot_Showcase::menuPanel() const {
    // The first loader with a Menu set wins. Null means that no loader has one, which onUpdate
    // takes as the menu being shown.
    for (auto* loader : host().componentsOfType<Robot_levelloder>()) {
        if (loader->Menu) {
            return loader->Menu.get();
        }
    }
    return nullptr;
}

// The open button belongs to the menu: it goes when the menu goes (the loading panel, say).
void Robot_Showcase::onUpdate() {
    // The models set their own colours on their first frame, which comes before this hook.
    if (silhouettesPending_ && open) {
        // Cleared first, so the recolouring runs once per opening and not every frame.
        silhouettesPending_ = false;
        drawSilhouettes();
    }
    if (openButton) {
        Entity* menu = menuPanel();
        // Asks for activeInHierarchy, so a menu hidden by its parent also takes the button away.
        const bool menuShown = menu == nullptr || menu->activeInHierarchy();
        if (openButton->activeSelf() != (menuShown && !open)) {
            openButton->setActive(menuShown && !open);
        }
    }
}

// Works out how far back the camera must stand for `fitHalfWidth` to fill half the view's width:
// distance = half width / tan(half the horizontal angle). With a field of view of 60 degrees, an
// aspect of 0.5 and a half width of 3, the tangent is 0.577 * 0.5 = 0.289 and the distance about
// 10.4.
void Robot_Showcase::fitToScreen() {
    if (!(fitHalfWidth > 0.0f) || !view) {
        return;
    }
    auto* orbit = view->getComponentInChildren<Robot_CameraControll>();
    Camera* camera = orbit != nullptr && orbit->cam ? orbit->cam->getComponent<Camera>() : nullptr;
    if (camera == nullptr) {
        return;
    }
    const Vec2 screen = camera->screenSize();
    const double aspect = screen.y > 0.0f ? static_cast<double>(screen.x) / screen.y : 1.0;
    const double tanHalfWidth = std::tan(glm::radians(camera->fieldOfView * 0.5)) * aspect;
    if (tanHalfWidth > 0.0) {
        const float needed = static_cast<float>(fitHalfWidth / tanHalfWidth);
        // The distance is only ever raised, so a camera that already stands further back keeps its
        // place. The limit is a whole number and is rounded up, 10.4 to 11, so that it never falls
        // below the distance needed.
        orbit->distance = std::max(orbit->distance, needed);
        orbit->maxDistance = std::max(orbit->maxDistance, static_cast<int>(std::ceil(needed)));
    }
}

void Robot_Showcase::Open() {
    if (open || !view) {
        return;
    }
    open = true;
    // Only a menu that is active itself is hidden and remembered; otherwise Close would bring up a
    // panel that was off before.
    if (Entity* menu = menuPanel(); menu != nullptr && menu->activeSelf()) {
        menu->setActive(false);
        hiddenMenu = menu;
    }
    for (const auto& scenery : menuScenery) {
        if (Entity* e = scenery.get(); e != nullptr && e->activeSelf()) {
            e->setActive(false);
            hiddenScenery.push_back(scenery);
        }
    }
    // Our own camera takes over the view while the showcase is open.
    for (Camera* camera : host().componentsOfType<Camera>()) {
        // Done before `view` is activated: the showcase's own camera is still inactive then, so it
        // is not switched off with the others.
        if (camera->isMain && camera->isActiveAndEnabled()) {
            camera->setEnabled(false);
            hiddenCameras.emplace_back(camera);
        }
    }
    if (openButton) {
        openButton->setActive(false);
    }
    view->setActive(true);
    // Comes before showModel, which would otherwise lock kinds by the answers of the previous
    // opening.
    readKnownKinds();
    silhouettesPending_ = true;
    fitToScreen();
    showModel();
}

void Robot_Showcase::readKnownKinds() {
    const PreferenceStore& prefs = host().prefs();
    const int kinds = static_cast<int>(models.size());
    // Drops the old answers and keeps one entry per model, so a kind made since the last opening
    // is unlocked on this one.
    known_.assign(models.size(), false);
    for (int i = 0; i < kinds; ++i) {
        known_[static_cast<std::size_t>(i)] = LevelProgress::kindKnown(prefs, i, kinds);
    }
}

// Every renderer of a locked kind turns flat and of one colour, and its name tag says nothing
// of it: the shape tells how far the ladder goes, the name waits for the first merge.
void Robot_Showcase::drawSilhouettes() {
    for (std::size_t i = 0; i < models.size(); ++i) {
        Entity* model = models[i].get();
        if (model == nullptr || known(i)) {
            continue;
        }
        for (Renderer* r : model->getComponentsInChildren<Renderer>()) {
            Material& m = r->material();
            m.shading = "unlit";
            m.setColor("_Color", lockedColor);
            m.setColor("_DyeColor", lockedColor);
        }
        for (Text* tag : model->getComponentsInChildren<Text>()) {
            tag->setText("?");
        }
    }
}

// Undoes Open from the three hidden lists and empties them, so the next opening starts afresh. The
// open button is left to onUpdate, which shows it again once the menu is back.
void Robot_Showcase::Close() {
    if (!open) {
        return;
    }
    open = false;
    if (view) {
        view->setActive(false);
    }
    for (const auto& camera : hiddenCameras) {
        if (camera) {
            camera->setEnabled(true);
        }
    }
    hiddenCameras.clear();
    if (hiddenMenu) {
        hiddenMenu->setActive(true);
    }
    hiddenMenu.reset();
    for (const auto& scenery : hiddenScenery) {
        if (scenery) {
            scenery->setActive(true);
        }
    }
    hiddenScenery.clear();
}

void Robot_Showcase::Next() {
    if (models.empty()) {
        return;
    }
    // Wraps at the end: with 5 models, index 4 goes to 5 % 5 = 0.
    index = (index + 1) % static_cast<int>(models.size());
    showModel();
}

void Robot_Showcase::Previous() {
    if (models.empty()) {
        return;
    }
    const int n = static_cast<int>(models.size());
    // Adding n keeps the left side from going negative, since % in C++ keeps the sign: with 5
    // models, index 0 gives (0 + 5 - 1) % 5 = 4, where -1 % 5 would stay -1.
    index = (index + n - 1) % n;
    showModel();
}

void Robot_Showcase::showModel() {
    if (models.empty()) {
        return;
    }
    // `index` is also a declared field, so it can arrive holding a value that fits no model.
    if (index < 0 || index >= static_cast<int>(models.size())) {
        index = 0;
    }
    for (std::size_t i = 0; i < models.size(); ++i) {
        if (models[i]) {
            models[i]->setActive(lineup || static_cast<int>(i) == index);
        }
    }
    const auto chosen = static_cast<std::size_t>(index);
    Entity* model = models[chosen].get();
    // Until the first opening `known_` is empty, and then no kind counts as locked. chosenControl
    // keeps the same rule.
    const bool locked = !known_.empty() && !known(chosen);
    if (kindLabel && model != nullptr) {
        kindLabel->setText(locked ? lockedName : model->name());
    }
    if (infoLabel) {
        // `kindInfo` may be shorter than `models`; a kind without a line gets an empty text.
        std::string info = chosen < kindInfo.size() ? kindInfo[chosen] : std::string();
        if (locked) {
            // Kinds run from weakest to strongest, so the one before is the one to merge: a locked
            // kind 2 names models[1]. Kind 0 has none below it and shows nothing.
            const Entity* below = chosen > 0 ? models[chosen - 1].get() : nullptr;
            info = below != nullptr ? "Merge two " + below->name() + "s to make it" : "";
        }
        infoLabel->setText(info);
    }
    // A locked kind has nothing to run or fire yet.
    for (const Ref<Button>& toggle : {runButton, fireButton}) {
        if (Button* b = toggle.get()) {
            b->entity().setActive(!locked);
        }
    }
    if (lineup && marker && model != nullptr) {
        // Only x and z follow the model; the marker keeps its own height.
        const Vec3 at = model->position();
        marker->setPosition(Vec3(at.x, marker->position().y, at.z));
    }
    showToggleLabels();
}

// Null when the index fits no model, the kind is locked, its slot is empty or the model has no
// control. Run and Fire then do nothing.
Robot_Merge_Controll* Robot_Showcase::chosenControl() const {
    if (index < 0 || index >= static_cast<int>(models.size()) ||
        (!known_.empty() && !known(static_cast<std::size_t>(index)))) {
        return nullptr;
    }
    const Entity* model = models[static_cast<std::size_t>(index)].get();
    return model != nullptr ? model->getComponent<Robot_Merge_Controll>() : nullptr;
}

// Without a control the labels keep their last words.
void Robot_Showcase::showToggleLabels() {
    const Robot_Merge_Controll* control = chosenControl();
    if (control == nullptr) {
        return;
    }
    if (Button* b = runButton.get()) {
        b->label = control->motionLabel();
    }
    if (Button* b = fireButton.get()) {
        b->label = control->fireLabel();
    }
}

void Robot_Showcase::Run() {
    if (Robot_Merge_Controll* control = chosenControl()) {
        // The toggle comes first, because the labels are read from the control's new state.
        control->ToggleMotion();
        showToggleLabels();
    }
}

void Robot_Showcase::Fire() {
    if (Robot_Merge_Controll* control = chosenControl()) {
        control->ToggleFire();
        showToggleLabels();
    }
}

}  // namespace gf
