// Thread-safe debug log with sinks.
#include "host/core/Log.h"

#include <iostream>
#include <utility>

namespace gf {

namespace {

// The length of the UTF-8 sequence at `at`, or 0 when the bytes there are not one (an overlong
// form, a surrogate, past U+10FFFF, cut short).
std::size_t utf8Length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // Leads 0xC0 and 0xC1 could only begin overlong forms, and those above 0xF4 would pass
    // U+10FFFF, so they get 0, as does a stray continuation byte.
    std::size_t length = lead < 0x80                    ? 1
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0 || at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return 0;
        }
    }
    const unsigned char second = length > 1 ? byte(at + 1) : 0;
    // The lead alone can't rule out these cases: a low second byte after 0xE0 or 0xF0 is overlong,
    // a high one after 0xED is a surrogate, and a high one after 0xF4 is past U+10FFFF.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
        return 0;
    }
    return length;
}

}  // namespace

// The limit applies to the output and is tested before each piece, so the last piece may pass it
// by up to three bytes, and the closing note comes on top.
std::string shownText(std::string_view text, std::size_t most) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size() && out.size() < most) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        std::size_t length = utf8Length(text, at);
        if (length == 0 || c == 0x7F || (c < 0x20 && c != '\n' && c != '\t')) {
            static const char* digits = "0123456789abcdef";
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 0xF];
            // Only one byte is consumed, so reading resumes at the very next byte and a valid
            // character after a broken one is kept. Byte 0x1B comes out as \x1b.
            at += 1;
            continue;
        }
        out.append(text.substr(at, length));
        at += length;
    }
    if (at < text.size()) {
        out += "... (" + std::to_string(text.size()) + " bytes in all)";
    }
    return out;
}

void Log::write(LogLevel level, std::string_view line) {
    std::string text = shownText(line);
    std::lock_guard lock(mutex_);
    if (echo_) {
        const char* prefix = level == LogLevel::Info      ? ""
                             : level == LogLevel::Warning ? "warning: "
                                                          : "error: ";
        std::cerr << prefix << text << '\n';
    }
    // Sinks run with the mutex held, so lines reach them one at a time and in order. A sink must
    // not write to this log or add or remove sinks, since the mutex isn't recursive.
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

// Waits for a write in progress, so once it returns the sink isn't called again. An unknown id
// changes nothing.
void Log::removeSink(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(sinks_, [id](const auto& p) { return p.first == id; });
}

void Log::setEcho(bool echo) {
    std::lock_guard lock(mutex_);
    echo_ = echo;
}

LogCapture::LogCapture(Log& log) : log_(log) {
    // The sink keeps a pointer to this capture, so the log must outlive it and the destructor has
    // to detach it before the members go.
    id_ = log_.addSink([this](LogLevel, const std::string& line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    });
}

LogCapture::~LogCapture() {
    log_.removeSink(id_);
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::take() {
    std::lock_guard lock(mutex_);
    // Copying and emptying under one lock means no line written by another thread falls between
    // the two.
    return std::exchange(lines_, {});
}

// Searches each line separately, in the form shownText gave it, so a control character must be
// looked for as its \xNN text.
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
