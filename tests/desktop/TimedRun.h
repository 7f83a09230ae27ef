// A scripted window run under Xvfb whose output lines (standard output and error together) are
// kept in the order they came, with their arrival time for a reader of a failure; a builder for
// desktop scripts; and sox's measurements of a stretch of a WAV file.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gf::desktoptest {

struct TimedLine {
    double seconds = 0.0;  // since the run started
    std::string text;
};

struct TimedRun {
    int status = -1;
    std::vector<TimedLine> lines;  // standard output and standard error, as they came
    std::string output() const;
    // The index of the first line containing `text` after line `after`; -1 when there is none.
    // Tests order events by line, never by arrival time: two lines a frame apart can arrive
    // together.
    int lineOf(const std::string& text, int after = -1) const;
    // The script's probe lines of an entity or sound, in order, with "seconds" (arrival) and
    // "line" (index) added.
    std::vector<nlohmann::json> probes(const std::string& entity) const;
};

// Runs gearfuse on an X server of its own (720 x 1280) in the source tree with `env` (NAME=value
// words) before it: preferences in memory, leak checks off (Mesa and dbus keep memory to the end).
TimedRun runTimed(const std::string& env, const std::string& args);

bool haveSox();

struct SoxStat {
    bool ok = false;
    double length = 0.0;  // seconds
    double rms = 0.0;
    double maximum = 0.0;  // the larger of the maximum and minus the minimum amplitude
    std::string text;      // what sox printed
};
// sox's "stat" of `length` seconds from `from` (length 0: to the end).
SoxStat soxStat(const std::string& wav, double from = 0.0, double length = 0.0);

// Desktop script lines, built up in order.
class Script {
  public:
    Script& frames(int count);
    Script& pointer(const std::string& phase, float x, float y);
    Script& pointer(const std::string& phase, const std::string& entity);
    Script& press(const std::string& entity);  // down, a frame, up, two frames
    Script& probe(const std::string& entity);
    Script& probeSound(const std::string& sound);
    Script& screenshot(const std::string& file);
    Script& waitFor(const std::string& entity, int maxFrames);
    Script& waitFor(const std::string& entity, const std::string& component,
                    const std::string& field, const nlohmann::json& equals, int maxFrames);
    // Wall time, no frames.
    Script& waitSeconds(double seconds);
    Script& waitForSound(const std::string& sound, double maxSeconds);
    // From the menu: Play, the first level, both granted fighters placed, Attack.
    Script& playFirstLevelAndAttack();
    void write(const std::string& path) const;

  private:
    Script& add(const nlohmann::json& command);
    std::string text_;
};

}  // namespace gf::desktoptest
