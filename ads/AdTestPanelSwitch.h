// Opens and closes the ad test panel: a press of the key mapped to the input axis `axis` toggles
// `panel`, and `openOnStart` opens it on the first frame. The panel stays hidden in normal play.
#pragma once

#include <string>

#include "host/core/Component.h"
#include "host/core/Ref.h"
#include "host/core/TypeRegistry.h"

namespace gf {

class Entity;

class AdTestPanelSwitch : public Component {
  public:
    static void declare(TypeDecl<AdTestPanelSwitch>& d);

    Ref<Entity> panel;
    std::string axis = "AdTestPanel";
    bool openOnStart = false;

    void onStart() override;
    void onUpdate() override;
    void Toggle();
};

}  // namespace gf
