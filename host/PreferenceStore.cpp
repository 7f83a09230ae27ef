// The preference store: a JSON object of 32-bit integers, replaced atomically on every write
// (temporary file in the same folder, fsync, rename, fsync of the folder), so that a crash or a
// kill at any moment leaves either the old or the new file, never a torn or empty one.
#include "host/PreferenceStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>

#include "host/JsonText.h"
#include "host/Log.h"

namespace gf {

namespace fs = std::filesystem;

namespace {

// Call it right after the failing call, before another one overwrites errno.
std::string lastError() {
    return std::strerror(errno);
}

// write() may accept only part of the data, so the loop advances by what was taken. An interrupted
// call is retried, and a result of zero counts as failure so the loop cannot spin.
bool writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

void syncFolder(const fs::path& dir) {
    // A path without a folder part has an empty parent, which means the working directory.
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Why the text is not a preference file, or empty when it is one.
std::string checkValues(const nlohmann::json& j, std::map<std::string, int>& out) {
    if (!j.is_object()) {
        return "expected an object of integers, got " + describeJson(j);
    }
    for (const auto& [key, value] : j.items()) {
        // The unsigned check must come first: 18446744073709551615 read as int64 would turn into
        // -1 and pass the range test below. Numbers written with a fraction, such as 1.0, are
        // refused as well.
        bool fits = value.is_number_integer() &&
                    !(value.is_number_unsigned() &&
                      value.get<std::uint64_t>() >
                          static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()));
        if (fits) {
            auto v = value.get<std::int64_t>();
            fits = v >= std::numeric_limits<std::int32_t>::min() &&
                   v <= std::numeric_limits<std::int32_t>::max();
        }
        if (!fits) {
            return "\"" + key + "\": expected a 32-bit integer, got " + describeJson(value);
        }
        // On an error for a later key, out keeps the entries before it, so callers must discard
        // it.
        out[key] = static_cast<int>(value.get<std::int64_t>());
    }
    return {};
}

}  // namespace

// load() uses both log_ and path_, which are already set when the body runs.
PreferenceStore::PreferenceStore(Log& log, std::string path) : log_(log), path_(std::move(path)) {
    if (!path_.empty()) {
        load();
    }
}

int PreferenceStore::getInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool PreferenceStore::hasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

// A refused value leaves the earlier one in place. For a store in memory only, an accepted value
// returns true.
bool PreferenceStore::setInt(const std::string& key, std::int64_t value) {
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        log_.warning("prefs: refused " + std::to_string(value) + " for \"" + key +
                     "\": outside the 32-bit integer range");
        return false;
    }
    // Stored before the write, so that getInt() sees the new value even when persisting fails.
    values_[key] = static_cast<int>(value);
    return persist();
}

void PreferenceStore::deleteKey(const std::string& key) {
    // An unknown key causes no write.
    if (values_.erase(key) != 0) {
        persist();
    }
}

void PreferenceStore::load() {
    std::error_code ec;
    fs::path file(path_);
    if (!fs::exists(file, ec)) {
        return;  // first run: defaults
    }
    std::string error;
    // Filled apart from values_, so a file with one bad entry contributes nothing at all.
    std::map<std::string, int> values;
    auto json = readJsonFile(path_, error);
    if (json) {
        error = checkValues(*json, values);
        if (!error.empty()) {
            error = path_ + ": " + error;
        }
    }
    if (error.empty()) {
        values_ = std::move(values);
        return;
    }
    // Keep the damaged file for a look later, out of the way of the next write.
    std::string aside;
    // Takes the first free number: with .damaged-1 present, the file becomes .damaged-2. If all
    // 999 are taken, aside stays empty and the warning below says so.
    for (int n = 1; n < 1000; ++n) {
        std::string candidate = path_ + ".damaged-" + std::to_string(n);
        if (!fs::exists(candidate, ec)) {
            aside = candidate;
            break;
        }
    }
    fs::rename(file, aside, ec);
    if (aside.empty() || ec) {
        log_.warning("prefs: " + path_ + " is damaged or unreadable (" + error +
                     "); could not move it aside" + (ec ? " (" + ec.message() + ")" : "") +
                     "; playing on with defaults");
        return;
    }
    log_.warning("prefs: " + path_ + " is damaged or unreadable (" + error + "); kept as " + aside +
                 ", playing on with defaults");
}

// Writes the whole map each time, not just the changed key. The steps must keep their order:
// write, flush, close, rename, then flush the folder.
bool PreferenceStore::persist() {
    if (path_.empty()) {
        return true;
    }
    fs::path file(path_);
    fs::path dir = file.parent_path();
    std::error_code ec;
    if (!dir.empty()) {
        fs::create_directories(dir, ec);
    }
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        j[key] = value;
    }
    std::string text = dumpJson(j) + "\n";

    // Placed beside the target because a rename is atomic only within one file system. mkstemp
    // replaces the X's in tmp with the name it chose, which the rename and the unlink then use.
    std::string tmp = path_ + ".tmp-XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        log_.warning("prefs: cannot write " + path_ + " (" + lastError() + ")");
        return false;
    }
    // The data must be on disk before the rename, or a power loss could leave the new name on an
    // empty file.
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    // Saved now because close() may change errno.
    std::string why = ok ? "" : lastError();
    // close() stands first so that the descriptor is released even when the write failed.
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(tmp.c_str(), path_.c_str()) != 0) {
        ok = false;
        why = lastError();
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        log_.warning("prefs: cannot write " + path_ + " (" + (why.empty() ? lastError() : why) +
                     "); the value is kept for this run only");
        return false;
    }
    // The rename is a change to the folder, so it needs its own flush to survive a power loss.
    syncFolder(dir);
    return true;
}

}  // namespace gf
