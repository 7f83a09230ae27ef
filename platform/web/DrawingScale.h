// How many drawing-buffer pixels the page gives each CSS pixel. The device's own ratio, but at most
// 2: a phone's 3x would draw more than twice the pixels of 2x for detail a player hardly sees.
// While frames come slowly the scale goes down a step at a time (to 1 at the least, never below the
// CSS size); once they come quickly again it goes back up. A raise that made frames slow again is
// tried again only after twice the wait, so the scale settles instead of swinging.
#pragma once

#include <array>

namespace gf {

class DrawingScale {
  public:
    static constexpr float kMostRatio = 2.0f;
    static constexpr float kLeastRatio = 1.0f;
    static constexpr float kStep = 0.25f;
    static constexpr int kWindow = 30;         // frames judged together, by their median
    static constexpr double kSlowMs = 28.0;    // a window slower than this: below about 36 fps
    static constexpr double kQuickMs = 20.0;   // a window this quick or quicker: 50 fps and more
    static constexpr int kFirstRaiseWait = 2;  // quick windows before a raise
    static constexpr int kLongestRaiseWait = 64;

    explicit DrawingScale(double deviceRatio);

    // One frame came `intervalMs` after the last one. True when scale() changed.
    bool frame(double intervalMs, double deviceRatio);
    float scale() const { return scale_; }

  private:
    static float capFor(double deviceRatio);
    bool judge(double medianMs);

    float cap_;
    float scale_;
    std::array<double, kWindow> intervals_{};
    int count_ = 0;
    int quickWindows_ = 0;
    int raiseWait_ = kFirstRaiseWait;
    bool justRaised_ = false;
};

}  // namespace gf
