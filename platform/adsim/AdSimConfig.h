// Settings of the simulated ad network, and the small enumerations its controls take.
#pragma once

#include <cstdint>
#include <string>

namespace gf {

// Timed: loads and shown ads run by themselves on the simulator's clock. Manual: loads stay
// pending and shown ads stay up until a test (or the driver's `ad` command) decides.
enum class AdSimMode { Timed, Manual };
// Host: the clock is the host's frame time, fed by AdSimService (deterministic headless runs).
// Wall: the clock is real time (a desktop window).
enum class AdSimClock { Host, Wall };
// Where a notification comes from. Main: the thread that called the operation that caused it
// (the main thread in the game and in tests). Worker: the simulator's own thread.
enum class AdThread { Main, Worker };
enum class AdFailure { NoFill, NetworkError };

struct AdSimConfig {
    AdSimMode mode = AdSimMode::Timed;
    AdSimClock clock = AdSimClock::Host;
    double latencySeconds = 0.3;    // from a load (or the initialisation) to its notification
    double fillRate = 1.0;          // share of loads that fill; test identifiers always fill
    double networkErrorRate = 0.0;  // share of loads that fail with a network error
    bool networkDown = false;       // every load fails with a network error
    double autoCloseSeconds = 1.0;  // a shown full-screen ad closes itself; < 0: never
    double rewardSeconds = 0.5;     // countdown of a shown rewarded ad before its reward
    std::string rewardType = "coins";
    double rewardAmount = 10.0;
    AdThread notificationThread = AdThread::Worker;  // in manual mode; timed mode uses Worker
    std::uint32_t seed = 1;
    float screenWidth = 720.0f;
    float screenHeight = 1280.0f;
    // False: no thread of the simulator's own; what falls due runs inside advanceTo on the
    // calling thread, and worker notifications wait for it (a browser page without threads).
    bool workerThread = true;
};

}  // namespace gf
