// The robot showcase of the menu: the fighter kinds viewed by its own orbit camera, opened from
// the menu and closed again, with buttons to step through the kinds. Either one kind at a time
// stands on the table, or (`lineup`) all of them stand in a row and a marker shows the chosen one.
// A kind the player has not made yet shows as a locked silhouette.
#pragma once

#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Entity.h"
#include "host/core/Ref.h"
#include "host/core/TypeRegistry.h"
#include "host/core/Types.h"
#include "host/ui/Text.h"

namespace gf {

class Button;
class Camera;
class Robot_Merge_Controll;

class Robot_Showcase : public Component {
  public:
    static void declare(TypeDecl<Robot_Showcase>& d);

    void onUpdate() override;

    void Open();
    void Close();
    void Next();
    void Previous();
    // Run and fire the chosen kind (its model control's toggles); the buttons name what a press
    // switches to.
    void Run();
    void Fire();

    Ref<Entity> view;                 // camera, turntable and controls; shown only while open
    Ref<Entity> openButton;           // shown while the menu is, and the showcase closed
    std::vector<Ref<Entity>> models;  // one per kind, weakest first
    Ref<Text> kindLabel;              // shows the name of the kind on the table
    int index = 0;
    bool lineup = false;                // all kinds shown at once
    Ref<Entity> marker;                 // in a lineup, moved under the chosen kind
    Ref<Text> infoLabel;                // shows the chosen kind's line of `kindInfo`
    std::vector<std::string> kindInfo;  // one line per kind: its numbers
    Ref<Button> runButton;
    Ref<Button> fireButton;
    // Half the width of the lineup (with its name tags) that stays in view: on a narrow screen
    // the orbit camera starts far enough back for it to fit. 0: the camera's own distance.
    float fitHalfWidth = 0.0f;
    // A kind the player has not made yet stands as a flat shape of this colour, unnamed.
    Color lockedColor{0.03f, 0.035f, 0.05f, 1.0f};
    std::string lockedName = "Locked";
    // What the menu stands in the world (its robot on the pedestal): hidden while the showcase is
    // open, since the showcase camera would see it over the lineup.
    std::vector<Ref<Entity>> menuScenery;

  private:
    bool open = false;
    std::vector<bool> known_;          // per kind, read from the progress on each opening
    bool silhouettesPending_ = false;  // drawn once the models have had their first frame
    Ref<Entity> hiddenMenu;
    std::vector<Ref<Entity>> hiddenScenery;
    std::vector<Ref<Camera>> hiddenCameras;

    void showModel();
    void readKnownKinds();
    void drawSilhouettes();
    bool known(std::size_t kind) const { return kind < known_.size() && known_[kind]; }
    void fitToScreen();
    Robot_Merge_Controll* chosenControl() const;
    void showToggleLabels();
    Entity* menuPanel() const;
};

}  // namespace gf
