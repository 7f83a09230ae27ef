// A number that counts up on its Text over a short time (the coins a win pays, on the win
// panel), driven by the frame clock so every run shows the same count at the same frame.
#pragma once

#include <string>

#include "host/core/Component.h"
#include "host/core/TypeRegistry.h"

namespace gf {

class Robot_CountUp : public Component {
  public:
    static void declare(TypeDecl<Robot_CountUp>& d);

    std::string prefix = "+";
    std::string suffix = " coins";

    // Shows `from` now and reaches `to` after `seconds`, easing out.
    void countTo(int from, int to, float seconds);
    int shown() const { return shown_; }
    bool counting() const { return elapsed_ < duration_; }

    void onUpdate() override;

  private:
    void show(int value);

    int from_ = 0;
    int to_ = 0;
    int shown_ = 0;
    float elapsed_ = 0.0f;
    float duration_ = 0.0f;
};

}  // namespace gf
