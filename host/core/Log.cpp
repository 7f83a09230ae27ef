// Thread-safe debug log with sinks.
#include "host/core/Log.h"

#include <iostream>
#include <utility>

namespace gf {

// Sends a written line to stderr and then to the sinks in the order they were added, all under the
// log's mutex. That mutex is not recursive, so a sink must not call back into the same Log.
// LogCapture is such a sink: it stores lines under its own mutex, which is taken after the log's.
void Log::write(LogLevel level, std::string_view line) {
    std::string text(line);
    std::lock_guard lock(mutex_);
    if (echo_) {
        const char* prefix = level == LogLevel::Info      ? ""
                             : level == LogLevel::Warning ? "warning: "
                                                          : "error: ";
        std::cerr << prefix << text << '\n';
    }
    for (auto& [id, sink] : sinks_) {
        sink(level, text);
    }
}

int Log::addSink(Sink sink) {
    std::lock_guard lock(mutex_);
    int id = nextId_++;
    sinks_.emplace_back(id, std::move(sink));
    return id;
}

void Log::removeSink(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(sinks_, [id](const auto& p) { return p.first == id; });
}

void Log::setEcho(bool echo) {
    std::lock_guard lock(mutex_);
    echo_ = echo;
}

LogCapture::LogCapture(Log& log) : log_(log) {
    id_ = log_.addSink([this](LogLevel, const std::string& line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    });
}

LogCapture::~LogCapture() {
    // Removal waits for the log's mutex, so no write can still be using the captured `this` when
    // the members are destroyed. The Log must outlive the capture.
    log_.removeSink(id_);
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::take() {
    std::lock_guard lock(mutex_);
    return std::exchange(lines_, {});
}

bool LogCapture::contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (const auto& l : lines_) {
        if (l.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace gf
