// The page's replays (docs/REPORTING.md): "Save replay" downloads the recording of the run and
// keeps it in the browser's storage (the page's /prefs folder, copied into IndexedDB), as the
// last one; a run that stops on an error hands the page what was recorded (page.js).
#pragma once

#include "host/input/ReplayKeeper.h"

namespace gf {

class ReplayRecorder;

class WebReplays : public ReplayKeeper {
  public:
    // Where the last saved replay is kept, beside the preference file.
    static constexpr const char* kLastReplay = "/prefs/last-replay.jsonl";

    explicit WebReplays(ReplayRecorder& recorder);
    Saved saveReplay() override;

  private:
    ReplayRecorder& recorder_;
};

}  // namespace gf
