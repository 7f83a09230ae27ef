// The debug log: info and warning lines, thread-safe, echoed to stderr (unless turned off) and
// handed to every attached sink. Engine lines carry a subsystem prefix ("scene: ..."); the game's
// fixed texts go in exactly as they are.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

enum class LogLevel { Info, Warning, Error };

class Log {
  public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    void info(std::string_view line) { write(LogLevel::Info, line); }
    void warning(std::string_view line) { write(LogLevel::Warning, line); }
    void error(std::string_view line) { write(LogLevel::Error, line); }
    void write(LogLevel level, std::string_view line);

    int addSink(Sink sink);  // returns an id for removeSink
    void removeSink(int id);
    void setEcho(bool echo);

  private:
    std::mutex mutex_;
    std::vector<std::pair<int, Sink>> sinks_;
    int nextId_ = 1;
    bool echo_ = true;
};

// Text from outside (a path, a key, a script line) as a message may show it: bytes that are not
// UTF-8 and control characters but the line break and the tab as \xNN, and at most `most` bytes of
// it, cut at a character and marked ("... (104857 bytes in all)"). Every log line goes through it.
std::string shownText(std::string_view text, std::size_t most = 2000);

// Collects every line written while it lives; for tests and the driver's dumps.
class LogCapture {
  public:
    explicit LogCapture(Log& log);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> lines() const;
    std::vector<std::string> take();  // returns the lines and forgets them
    bool contains(std::string_view text) const;

  private:
    Log& log_;
    int id_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace gf
