// Follows a playback against its recording, frame by frame.
#include "platform/script/ReplayCheck.h"

#include "host/core/Host.h"
#include "host/prefs/PreferenceStore.h"

namespace gf {

// Rebuilds a full line from the stored state, so both callers get their message from the same
// comparison, ReplaySaw::differenceFrom.
ReplaySaw ReplayCheck::recorded() const {
    ReplaySaw saw;
    saw.scene = scene_;
    saw.sceneLoads = sceneLoads_;
    saw.made = made_;
    saw.draws = draws_;
    saw.whole = true;
    for (const auto& [key, value] : prefs_) {
        saw.prefs[key] = value;
    }
    return saw;
}

// Idle until the first `saw` line has set the state, and again once a departure is noted: only the
// first one counts until check() clears it.
void ReplayCheck::onEndFrame(Host& host) {
    if (!known_ || firstMoved_ != 0) {
        return;
    }
    // The same few numbers the recorder watches, so that this costs as little.
    if (host.activeSceneIndex() == scene_ && host.sceneLoads() == sceneLoads_ &&
        host.entitiesMade() == made_ && host.random().draws() == draws_ &&
        host.prefs().all() == prefs_) {
        return;
    }
    firstMoved_ = host.clock().frameCount();
    ReplaySaw still = recorded();
    still.time = host.time();  // the clock is not what moved
    // Worded now, because the host will have moved on by the time check() reports it.
    moved_ = still.differenceFrom(host);
}

std::string ReplayCheck::check(Host& host, const ReplaySaw& saw) {
    std::uint64_t frame = host.clock().frameCount();
    if (frame != saw.frame) {
        return "the playback is at frame " + std::to_string(frame) +
               ", the line was recorded after frame " + std::to_string(saw.frame);
    }
    // A move in the line's own frame is expected: for a line of frame 40, a move at 40 goes on to
    // the comparison below, one at 38 is reported here.
    if (firstMoved_ != 0 && firstMoved_ < frame) {
        return "frame " + std::to_string(firstMoved_) + " differs first: " + moved_ +
               " (the recording holds it still until frame " + std::to_string(frame) + ")";
    }
    scene_ = saw.scene;
    sceneLoads_ = saw.sceneLoads;
    made_ = saw.made;
    draws_ = saw.draws;
    // A whole line replaces the preferences; any other changes just the keys it names, and a key
    // without a value is removed.
    if (saw.whole) {
        prefs_.clear();
    }
    for (const auto& [key, value] : saw.prefs) {
        if (value) {
            prefs_[key] = *value;
        } else {
            prefs_.erase(key);
        }
    }
    known_ = true;
    firstMoved_ = 0;
    moved_.clear();
    ReplaySaw expected = recorded();
    expected.whole = true;
    // Unless the line is whole, the host's own time is filled in, so the clock cannot count as a
    // difference.
    expected.time = saw.whole ? saw.time : host.time();
    std::string difference = expected.differenceFrom(host);
    return difference.empty() ? std::string()
                              : "frame " + std::to_string(frame) + " differs first: " + difference;
}

}  // namespace gf
