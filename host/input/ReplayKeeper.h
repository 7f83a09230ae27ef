// Where a player's "Save replay" goes: the window writes the recording of the run to a file
// beside the save file, the page downloads it and keeps the last one in the browser's storage. A
// headless run has none. The recording itself is the back end's (platform/script/ReplayRecorder).
#pragma once

#include <string>

#include "host/core/Service.h"

namespace gf {

class ReplayKeeper : public Service {
  public:
    using TypeSelf = ReplayKeeper;  // found as itself while a back end's subclass is added

    struct Saved {
        bool ok = false;
        std::string message;  // for the player: where it went, or why it did not
    };
    virtual Saved saveReplay() = 0;
};

}  // namespace gf
