// The robot showcase of the menu: one fighter kind at a time on a turntable, viewed by its own
// orbit camera, opened from the menu and closed again, with buttons to step through the kinds.
#pragma once

#include <vector>

#include "host/Component.h"
#include "host/Entity.h"
#include "host/Ref.h"
#include "host/Text.h"
#include "host/TypeRegistry.h"

namespace gf {

class Camera;

class Robot_Showcase : public Component {
  public:
    static void declare(TypeDecl<Robot_Showcase>& d);

    void onUpdate() override;

    void Open();
    void Close();
    void Next();
    void Previous();

    Ref<Entity> view;                 // camera, turntable and controls; shown only while open
    Ref<Entity> openButton;           // shown while the menu is, and the showcase closed
    std::vector<Ref<Entity>> models;  // one per kind, weakest first
    Ref<Text> kindLabel;              // shows the name of the kind on the table
    int index = 0;

  private:
    bool open = false;
    Ref<Entity> hiddenMenu;
    std::vector<Ref<Camera>> hiddenCameras;

    void showModel();
    Entity* menuPanel() const;
};

}  // namespace gf
