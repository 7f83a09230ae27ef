// Replay files of the window: saved on the player's request, at the end of a --record run, and
// by the crash handlers, which may only write what is already in memory.
#include "app/DesktopReplays.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/script/ReplayRecorder.h"

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <unistd.h>
#endif

namespace gf {

namespace {

namespace fs = std::filesystem;

// Writes the recorder's script to replay files by two routes. Saves and the --record file go
// through writeAtomically with ordinary file streams, while a crash handler writes the recorder's
// view with bare system calls to a path copied beforehand. The constructor fixes the crash path
// and installs the handlers, and the destructor puts the former ones back; the handlers and the
// object share the file-level crash variables. File names carry the UTC time to the second.
std::string stamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &now);
#else
    gmtime_r(&now, &utc);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

#ifndef __EMSCRIPTEN__
// What a crash handler needs, set before any crash can come: no allocation once it runs.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];
const ReplayRecorder::View* crashView = nullptr;
char crashFile[4096];
// The handlers found at installation, in the order of kSignals; both the crash handler and the
// removal restore from here.
struct sigaction previous[kSignalCount];

// write() may take fewer bytes than asked, so the loop goes on from where it stopped; an error
// ends it and leaves the rest unwritten.
void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n <= 0) {
            return;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void onCrash(int signal, siginfo_t* info, void* /*context*/) {
    // Finds the signal's slot in kSignals, which is also its slot in previous: SIGFPE gives 2.
    std::size_t index = 0;
    while (index < kSignalCount && kSignals[index] != signal) {
        ++index;
    }
    if (crashView != nullptr && crashView->size > 0) {
        int fd = ::open(crashFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            writeAll(fd, crashView->data, crashView->size);
            const char note[] = "# the game crashed here\n";
            // The size less one leaves out the string's closing zero byte.
            writeAll(fd, note, sizeof note - 1);
            ::close(fd);
            const char say[] = "gearfuse: the game crashed; the replay of this run is in ";
            writeAll(2, say, sizeof say - 1);
            writeAll(2, crashFile, std::strlen(crashFile));
            writeAll(2, "\n", 1);
        }
    }
    crashView = nullptr;  // once
    // The handler that was there before (the default, or a sanitizer's) takes the signal: a
    // fault comes again as the instruction runs again; a signal that was sent (kill, abort) is
    // raised again.
    if (index < kSignalCount) {
        sigaction(signal, &previous[index], nullptr);
    }
    // The signal is blocked while its own handler runs, so one raised here is delivered to the
    // restored handler after this one returns.
    if (info == nullptr || info->si_code <= 0 || signal == SIGABRT) {
        std::raise(signal);
    }
}
#endif

}  // namespace

DesktopReplays::DesktopReplays(ReplayRecorder& recorder, std::string folder, std::string recordPath)
    : recorder_(recorder), folder_(std::move(folder)), recordPath_(std::move(recordPath)) {
    // With a record path, a crash writes to the same file as writeRecord(). Otherwise the name
    // carries the time this object was made, not the time of the crash.
    crashPath_ = !recordPath_.empty()
                     ? recordPath_
                     : (fs::path(folder_) / ("replay-crash-" + stamp() + ".jsonl")).string();
    installCrashHandlers();
}

DesktopReplays::~DesktopReplays() {
    removeCrashHandlers();
}

void DesktopReplays::installCrashHandlers() {
#ifndef __EMSCRIPTEN__
    // The path must fit with its closing zero, so 4095 bytes is the longest; for a longer one no
    // handler is installed and crashView stays null.
    if (crashPath_.size() >= sizeof crashFile) {
        return;
    }
    std::memcpy(crashFile, crashPath_.c_str(), crashPath_.size() + 1);
    // Only the address is kept, so the handler sees what the view holds at the moment of the
    // crash. It is set before the first handler goes in.
    crashView = &recorder_.view();
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        struct sigaction action {};
        action.sa_sigaction = onCrash;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        sigaction(kSignals[i], &action, &previous[i]);
    }
#endif
}

void DesktopReplays::removeCrashHandlers() {
#ifndef __EMSCRIPTEN__
    // Null means that nothing was installed or that a crash has already been handled, so previous
    // is left alone.
    if (crashView == nullptr) {
        return;
    }
    crashView = nullptr;
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        sigaction(kSignals[i], &previous[i], nullptr);
    }
#endif
}

// Writes the whole text to a ".part" file beside the target and then renames it, so a failed write
// leaves an existing target as it was. On failure the partial file is removed and why is filled
// in.
bool DesktopReplays::writeAtomically(const std::string& path, const std::string& text,
                                     std::string& why) {
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) {
        // An error here is not reported by itself: a folder that is still missing makes the open
        // below fail.
        fs::create_directories(target.parent_path(), ec);
    }
    std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushed before the test, so that an error in writing buffered text is seen too.
        out.flush();
        if (!out) {
            why = "cannot write " + temporary + " (" + std::strerror(errno) + ")";
            out.close();
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        why = "cannot rename " + temporary + " to " + path + " (" + ec.message() + ")";
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

ReplayKeeper::Saved DesktopReplays::saveReplay() {
    fs::path base = fs::path(folder_) / ("replay-" + stamp());
    std::string path = base.string() + ".jsonl";
    std::error_code ec;
    // A second save within the same second gets "-2", the next "-3", and so on; the numbers stop
    // at 99.
    for (int n = 2; fs::exists(path, ec) && n < 100; ++n) {
        path = base.string() + "-" + std::to_string(n) + ".jsonl";
    }
    std::string why;
    if (!writeAtomically(path, recorder_.script(), why)) {
        return {false, "Could not save the replay: " + why};
    }
    std::cerr << "gearfuse: replay saved: " << path << std::endl;
    return {true, "Replay saved: " + path};
}

bool DesktopReplays::writeRecord() {
    // No record path counts as success, so runDesktop() keeps its exit status.
    if (recordPath_.empty()) {
        return true;
    }
    std::string why;
    if (!writeAtomically(recordPath_, recorder_.script(), why)) {
        std::cerr << "gearfuse: --record: " << why << std::endl;
        return false;
    }
    return true;
}

}  // namespace gf
