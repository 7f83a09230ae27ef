// The drawing buffer's scale, judged a window of frames at a time.
#include "platform/web/DrawingScale.h"

#include <algorithm>

namespace gf {

DrawingScale::DrawingScale(double deviceRatio)
    : cap_(capFor(deviceRatio)), scale_(capFor(deviceRatio)) {}

float DrawingScale::capFor(double deviceRatio) {
    // A ratio the browser does not report (0, NaN) counts as 1.
    if (!(deviceRatio >= kLeastRatio)) {
        return static_cast<float>(deviceRatio > 0.0 ? deviceRatio : kLeastRatio);
    }
    return std::min(static_cast<float>(deviceRatio), kMostRatio);
}

bool DrawingScale::frame(double intervalMs, double deviceRatio) {
    float cap = capFor(deviceRatio);
    if (cap != cap_) {
        // Another screen or another zoom: start over from its full scale.
        cap_ = cap;
        scale_ = cap;
        count_ = 0;
        quickWindows_ = 0;
        raiseWait_ = kFirstRaiseWait;
        justRaised_ = false;
        return true;
    }
    intervals_[static_cast<std::size_t>(count_++)] = intervalMs;
    if (count_ < kWindow) {
        return false;
    }
    count_ = 0;
    auto middle = intervals_.begin() + kWindow / 2;
    std::nth_element(intervals_.begin(), middle, intervals_.end());
    return judge(*middle);
}

bool DrawingScale::judge(double medianMs) {
    float least = std::min(kLeastRatio, cap_);
    bool raised = justRaised_;
    justRaised_ = false;
    if (medianMs > kSlowMs) {
        quickWindows_ = 0;
        if (scale_ <= least) {
            return false;
        }
        if (raised) {
            raiseWait_ = std::min(raiseWait_ * 2, kLongestRaiseWait);
        }
        scale_ = std::max(least, scale_ - kStep);
        return true;
    }
    if (medianMs > kQuickMs) {
        quickWindows_ = 0;
        return false;
    }
    if (++quickWindows_ < raiseWait_ || scale_ >= cap_) {
        return false;
    }
    quickWindows_ = 0;
    scale_ = std::min(cap_, scale_ + kStep);
    justRaised_ = true;
    return true;
}

}  // namespace gf
