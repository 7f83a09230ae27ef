// The recording of a run as a driver script (docs/DRIVER.md, "Replays"): a header line with what
// the run started from (seed, screen, preferences, first scene, build and assets), then what the
// back end fed the game frame by frame (pointer events, axes, screen sizes, keys, ad actions) and
// each frame's time, and after every frame whose game state moved a `saw` line with what it
// was. `gearfuse --headless --script REPLAY` plays it back and checks each `saw` line.
//
// Always on, in memory, and cheap: a frame with no input and no change adds to a count. It holds
// at most kMostBytes; a run that gets there is recorded up to that frame and no further (the
// replay plays to that frame and checks the state there).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "host/core/Service.h"
#include "host/core/Types.h"
#include "host/input/InputTap.h"

namespace gf {

class Host;

class ReplayRecorder : public Service, public InputTap {
  public:
    using TypeSelf = ReplayRecorder;
    using TypeBase = Service;

    static constexpr std::size_t kMostBytes = 24u * 1024u * 1024u;

    // What the header names besides the run's own start.
    struct Identity {
        std::string build;     // the program's version and build
        std::string platform;  // "window", "page"
        std::string ads;       // the simulated ad network's mode
    };

    // A view of the text kept so far, for a crash handler that may not allocate: `data` and
    // `size` are replaced together after each line.
    struct View {
        const char* volatile data = nullptr;
        volatile std::size_t size = 0;
    };

    // `mostBytes`: the size limit (tests use a small one).
    ReplayRecorder(Host& host, Identity identity, std::size_t mostBytes = kMostBytes);
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Takes the header from the host as it stands (call it before `scene` loads) and starts
    // taking the host's input.
    void start(int scene);
    bool started() const { return started_; }

    // What the back end took that does not go through the input state.
    void key(const std::string& name);
    void adAction(const std::string& action, const std::string& unit);

    // The recording as a script that plays to the last frame run, ending with a `saw` line of
    // the whole state then (scene, level clock, every preference).
    std::string script() const;
    std::uint64_t frames() const { return frame_; }
    bool full() const { return full_; }
    // The text kept so far (without the frames not yet written out), for a crash handler.
    const View& view() const { return view_; }

    // InputTap
    void pointerQueued(PointerPhase phase, Vec2 screen) override;
    void axisSet(const std::string& name, float value) override;
    // Service
    void onBeginFrame(Host&) override;
    void onEndFrame(Host&) override;
    void onHostTeardown(Host&) override;

  private:
    void append(const std::string& line);
    void flushFrames();
    std::string framesLine() const;
    std::string sawLine(bool whole) const;
    static std::string number(double value);

    Host& host_;
    Identity identity_;
    std::size_t mostBytes_;
    std::string text_;
    View view_;
    bool started_ = false;
    bool full_ = false;
    bool tapping_ = false;     // the input state reports to this recorder
    std::uint64_t frame_ = 0;  // frames recorded
    std::uint64_t pendingFrames_ = 0;
    float pendingDt_ = 0.0f;
    Vec2 screen_{0.0f};
    // What the last `saw` line (or the header) held: the state at the end of the last frame.
    int scene_ = -1;
    int sceneLoads_ = 0;
    std::uint64_t made_ = 0;
    std::uint64_t draws_ = 0;
    std::map<std::string, int> prefs_;
    double time_ = 0.0;  // the level clock at the end of the last frame
};

}  // namespace gf
