// The window's replays (docs/REPORTING.md): "Save replay" writes the recording of the run to a
// file beside the save file; --record FILE writes it when the run ends; a run that stops on a
// caught error or a crash writes it where it still can (the --record file, or a crash file
// beside the save file).
#pragma once

#include <string>

#include "host/input/ReplayKeeper.h"

namespace gf {

class ReplayRecorder;

class DesktopReplays : public ReplayKeeper {
  public:
    // `folder`: where "Save replay" and a crash write (beside the save file); `recordPath`: the
    // --record file, empty when none was asked for.
    DesktopReplays(ReplayRecorder& recorder, std::string folder, std::string recordPath);
    ~DesktopReplays() override;
    DesktopReplays(const DesktopReplays&) = delete;
    DesktopReplays& operator=(const DesktopReplays&) = delete;

    Saved saveReplay() override;
    // The --record file, at the end of the run (or after a caught error); true when none was
    // asked for. Says what failed on standard error.
    bool writeRecord();
    // Where a crash writes the replay.
    const std::string& crashPath() const { return crashPath_; }

    // Writes `text` to `path` by a temporary file and a rename: a reader never sees half a file.
    static bool writeAtomically(const std::string& path, const std::string& text, std::string& why);

  private:
    void installCrashHandlers();
    void removeCrashHandlers();

    ReplayRecorder& recorder_;
    std::string folder_;
    std::string recordPath_;
    std::string crashPath_;
};

}  // namespace gf
