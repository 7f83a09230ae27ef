// Medians of the desktop loop's frame costs (what docs/DESKTOP.md reports).
#include "platform/desktop/FrameProfile.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace gf {

namespace {

// Folds seconds and nanoseconds into one millisecond value: 2 s and 500,000,000 ns give 2000 + 500
// = 2500 ms.
double clockMs(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

}  // namespace

// Counts only the calling thread's CPU time, so both ends of a measured span must be read on the
// same thread.
double FrameProfile::threadCpuMs() {
    return clockMs(CLOCK_THREAD_CPUTIME_ID);
}

double FrameProfile::processCpuMs() {
    return clockMs(CLOCK_PROCESS_CPUTIME_ID);
}

// The monotonic clock has an arbitrary origin, so only differences between two readings mean
// anything.
double FrameProfile::wallMs() {
    return clockMs(CLOCK_MONOTONIC);
}

double FrameProfile::median(double FrameSample::*field) const {
    if (samples_.empty()) {
        return 0.0;
    }
    // Sorting works on a copy, which leaves samples_ in the order the frames were added.
    std::vector<double> values;
    values.reserve(samples_.size());
    for (const FrameSample& s : samples_) {
        values.push_back(s.*field);
    }
    std::sort(values.begin(), values.end());
    // For 5 values mid is 2, the middle one; for 4 values mid is 2 and the result averages
    // elements 1 and 2.
    std::size_t mid = values.size() / 2;
    if (values.size() % 2 == 1) {
        return values[mid];
    }
    return (values[mid - 1] + values[mid]) / 2.0;
}

std::string FrameProfile::summary(const std::string& what) const {
    char text[512];
    std::snprintf(text, sizeof text,
                  "profile: %s, %zu frames (medians)\n"
                  "profile:   engine step         %7.3f ms CPU\n"
                  "profile:   rendering           %7.3f ms CPU main thread, %7.3f ms CPU all "
                  "threads, %7.3f ms wall\n"
                  "profile:   whole frame         %7.3f ms wall",
                  what.c_str(), samples_.size(), median(&FrameSample::stepCpuMs),
                  median(&FrameSample::renderCpuMs), median(&FrameSample::renderProcessMs),
                  median(&FrameSample::renderWallMs), median(&FrameSample::frameWallMs));
    return text;
}

}  // namespace gf
