// The bonus button's label names what a claim pays now: "Claim x3: 150" while the meter's handle
// is on the x3 zone, the flat win reward times the multiplier it marks. Until the handle has
// entered a zone the button keeps its scene label.
#pragma once

#include <string>

#include "host/core/Component.h"
#include "host/core/TypeRegistry.h"

namespace gf {

class Robot_BonusLabel : public Component {
  public:
    static void declare(TypeDecl<Robot_BonusLabel>& d);

    // {multiplier} and {reward} are filled in.
    std::string text = "Claim x{multiplier}: {reward}";

    void onUpdate() override;

    // The label for a multiplier; empty below x2 (no zone entered yet).
    std::string labelFor(int multiply) const;

  private:
    int shown_ = 0;  // the multiplier the label was last written for
};

}  // namespace gf
