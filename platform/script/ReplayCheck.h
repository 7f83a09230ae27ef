// The playing back of a recorded game, checked frame by frame: the `saw` lines say after which
// frames the recorded game's state moved and how; this service sees after every frame whether
// the playback's moved. The first frame at which the two part is the one reported, even when the
// recording has no line there ("frame 312 differs first: entities made: recorded 51, got 52").
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "host/core/Service.h"
#include "platform/script/ReplaySaw.h"

namespace gf {

class Host;

class ReplayCheck : public Service {
  public:
    using TypeSelf = ReplayCheck;
    using TypeBase = Service;

    // `prefs`: the recording's preferences at its start (its header's).
    explicit ReplayCheck(std::map<std::string, int> prefs) : prefs_(std::move(prefs)) {}

    // Checks a `saw` line against the host now; the message of the first difference (frame and
    // value), or empty when the playback is where the recording was.
    std::string check(Host& host, const ReplaySaw& saw);

    void onEndFrame(Host& host) override;

  private:
    // What the recording held after its last `saw` line, as a line of the whole state.
    ReplaySaw recorded() const;

    bool known_ = false;  // the first `saw` line gives the numbers to follow
    int scene_ = -1;
    int sceneLoads_ = 0;
    std::uint64_t made_ = 0;
    std::uint64_t draws_ = 0;
    std::map<std::string, int> prefs_;
    std::uint64_t firstMoved_ = 0;  // the first frame the playback moved without the recording
    std::string moved_;
};

}  // namespace gf
