// The preference store: a JSON object of 32-bit integers, replaced atomically on every write
// (temporary file in the same folder, fsync, rename, fsync of the folder), so that a crash or a
// kill at any moment leaves either the old or the new file, never a torn or empty one.
//
// Index: helpers | open (open, removeLeftovers) | load (load, setAside) | values | writing
//        (keepOriginal, persist, fail)
#include "host/prefs/PreferenceStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include "host/core/JsonText.h"
#include "host/core/Log.h"

namespace gf {

namespace fs = std::filesystem;

namespace {

constexpr int kMostLinks = 40;          // as the kernel's own limit on a chain of symbolic links
constexpr int kMostAside = 1000;        // FILE.damaged-1 .. FILE.damaged-999
constexpr std::size_t kMostNamed = 10;  // dropped entries named in one warning
constexpr const char* kTempInfix = ".tmp-";
constexpr std::size_t kTempSuffix = 6;  // mkstemp's XXXXXX

std::string lastError() {
    return std::strerror(errno);
}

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

bool readAll(int fd, std::string& out) {
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            return true;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

void syncFolder(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISBLK(mode)) {
        return "a block device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "something else";
}

// The file a path finally names: its symbolic links followed, relative ones from their own
// folder. A link to nothing yet leads to the file it would make. Empty (and `why`) on a loop.
std::string followLinks(const std::string& path, std::string& why) {
    fs::path at(path);
    for (int hops = 0; hops <= kMostLinks; ++hops) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return at.string();
        }
        std::error_code ec;
        fs::path target = fs::read_symlink(at, ec);
        if (ec) {
            why = "cannot read the link " + at.string() + " (" + ec.message() + ")";
            return {};
        }
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    why = "more than " + std::to_string(kMostLinks) + " symbolic links in a row";
    return {};
}

// A key as a warning shows it: quoted and escaped, and cut short when long.
std::string shownKey(const std::string& key) {
    std::string text =
        nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return text.size() > 60 ? text.substr(0, 56) + "...\"" : text;
}

struct Checked {
    std::string fatal;                 // why the text is not a preference file at all
    std::vector<std::string> dropped;  // "KEY": why, for each entry that is not kept
    std::map<std::string, int> values;
};

Checked checkValues(const nlohmann::json& j) {
    Checked out;
    if (!j.is_object()) {
        out.fatal = "expected an object of integers, got " + describeJson(j);
        return out;
    }
    for (const auto& [key, value] : j.items()) {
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
            out.dropped.push_back(shownKey(key) + " (expected a 32-bit integer, got " +
                                  describeJson(value) + ")");
            continue;
        }
        out.values[key] = static_cast<int>(value.get<std::int64_t>());
    }
    return out;
}

std::string droppedList(const std::vector<std::string>& dropped) {
    std::string out;
    for (std::size_t i = 0; i < dropped.size() && i < kMostNamed; ++i) {
        out += (i == 0 ? "" : ", ") + dropped[i];
    }
    if (dropped.size() > kMostNamed) {
        out += " and " + std::to_string(dropped.size() - kMostNamed) + " more";
    }
    return out;
}

// "prefs.json.tmp-a1B2c3": a temporary file of this store's own saves.
bool isOwnTemporary(const std::string& name, const std::string& base) {
    std::string prefix = base + kTempInfix;
    if (name.size() != prefix.size() + kTempSuffix || name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        if (std::isalnum(static_cast<unsigned char>(name[i])) == 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

PreferenceStore::PreferenceStore(Log& log, std::string path) : log_(log), path_(std::move(path)) {
    if (!path_.empty()) {
        open();
    }
}

// ---- open ----------------------------------------------------------------------------------

void PreferenceStore::open() {
    std::string why;
    file_ = followLinks(path_, why);
    std::string shown =
        file_ == path_ || file_.empty() ? path_ : path_ + " (a link to " + file_ + ")";
    if (file_.empty()) {
        refusal_ = "preference file " + shown + ": " + why;
        return;
    }
    struct stat st {};
    if (::stat(file_.c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            refusal_ = "cannot look at the preference file " + shown + " (" + lastError() + ")";
            return;
        }
        removeLeftovers();
        return;  // first run: defaults
    }
    if (!S_ISREG(st.st_mode)) {
        refusal_ =
            "preference file " + shown + " is " + kindOf(st.st_mode) + ", not a regular file";
        return;
    }
    removeLeftovers();
    load();
}

void PreferenceStore::removeLeftovers() {
    fs::path file(file_);
    fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    std::string base = file.filename().string();
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        struct stat st {};
        if (isOwnTemporary(name, base) && ::lstat(it->path().c_str(), &st) == 0 &&
            S_ISREG(st.st_mode) && ::unlink(it->path().c_str()) == 0) {
            ++removed;
        }
    }
    if (removed > 0) {
        log_.info("prefs: removed " + std::to_string(removed) + " temporary " +
                  (removed == 1 ? "file" : "files") + " of an interrupted save beside " + file_);
    }
}

// ---- load ----------------------------------------------------------------------------------

void PreferenceStore::load() {
    // Non-blocking, so that a FIFO put there since the check cannot hang the start.
    int fd = ::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        setAside(file_ + ": cannot open (" + lastError() + ")");
        return;
    }
    struct stat st {};
    std::string text;
    bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    bool read = regular && readAll(fd, text);
    std::string why = lastError();
    ::close(fd);
    if (!regular) {
        refusal_ = "preference file " + file_ + " is not a regular file";
        return;
    }
    if (!read) {
        setAside(file_ + ": cannot read (" + why + ")");
        return;
    }
    std::string error;
    auto json = parseJsonText(text, file_, error);
    if (!json) {
        setAside(error);
        return;
    }
    Checked checked = checkValues(*json);
    if (!checked.fatal.empty()) {
        setAside(file_ + ": " + checked.fatal);
        return;
    }
    values_ = std::move(checked.values);
    if (!checked.dropped.empty()) {
        keepBeforeWrite_ = true;
        log_.warning(
            "prefs: " + file_ + ": dropped " + droppedList(checked.dropped) + "; kept the other " +
            std::to_string(values_.size()) + (values_.size() == 1 ? " value" : " values") +
            "; the file as it is now is kept as " + file_ + ".damaged-N before the next save");
    }
}

// The whole file is unusable: it goes out of the way of the next write, kept for a look later.
void PreferenceStore::setAside(const std::string& why) {
    std::error_code ec;
    std::string aside;
    for (int n = 1; n < kMostAside && aside.empty(); ++n) {
        std::string candidate = file_ + ".damaged-" + std::to_string(n);
        if (!fs::exists(fs::symlink_status(candidate, ec))) {
            aside = candidate;
        }
    }
    if (!aside.empty()) {
        fs::rename(file_, aside, ec);
    }
    if (aside.empty() || ec) {
        // Still in place: the first save copies it aside or does not happen.
        keepBeforeWrite_ = true;
        log_.warning("prefs: " + file_ + " is damaged or unreadable (" + why +
                     "); could not move it aside" + (ec ? " (" + ec.message() + ")" : "") +
                     "; playing on with defaults");
        return;
    }
    log_.warning("prefs: " + file_ + " is damaged or unreadable (" + why + "); kept as " + aside +
                 ", playing on with defaults");
}

// ---- values --------------------------------------------------------------------------------

int PreferenceStore::getInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool PreferenceStore::hasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

bool PreferenceStore::setInt(const std::string& key, std::int64_t value) {
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        log_.warning("prefs: refused " + std::to_string(value) + " for \"" + key +
                     "\": outside the 32-bit integer range");
        return false;
    }
    values_[key] = static_cast<int>(value);
    return persist();
}

void PreferenceStore::deleteKey(const std::string& key) {
    if (values_.erase(key) != 0) {
        persist();
    }
}

// ---- writing -------------------------------------------------------------------------------

// Copies the file as it is now to the first free FILE.damaged-N; the original stays in place
// until the rename of the next save, so a crash in between loses nothing.
bool PreferenceStore::keepOriginal() {
    std::error_code ec;
    for (int n = 1; n < kMostAside; ++n) {
        std::string candidate = file_ + ".damaged-" + std::to_string(n);
        if (fs::exists(fs::symlink_status(candidate, ec))) {
            continue;
        }
        if (!fs::copy_file(file_, candidate, fs::copy_options::none, ec)) {
            return fail("could not keep the file as it was in " + candidate + ": " + ec.message());
        }
        log_.warning("prefs: kept " + file_ + " as it was in " + candidate);
        keepBeforeWrite_ = false;
        return true;
    }
    return fail("could not keep the file as it was: " + file_ + ".damaged-1 to -" +
                std::to_string(kMostAside - 1) + " all exist");
}

bool PreferenceStore::persist() {
    if (path_.empty()) {
        return true;
    }
    if (refused()) {
        return fail(refusal_);
    }
    struct stat st {};
    bool exists = ::stat(file_.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        return fail("it is now " + kindOf(st.st_mode) + ", not a regular file");
    }
    if (exists && keepBeforeWrite_ && !keepOriginal()) {
        return false;
    }
    fs::path dir = fs::path(file_).parent_path();
    std::error_code ec;
    if (!dir.empty()) {
        fs::create_directories(dir, ec);
    }
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        j[key] = value;
    }
    std::string text = dumpJson(j) + "\n";

    std::string tmp = file_ + kTempInfix + std::string(kTempSuffix, 'X');
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        return fail(lastError());
    }
    // The file keeps its mode (and, where allowed, its owner); a new one is the player's alone.
    bool ok = ::fchmod(fd, exists ? (st.st_mode & 07777) : 0600) == 0;
    if (ok && exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
        // Only a privileged process may give a file away; otherwise it is ours from now on.
        ok = ::fchown(fd, st.st_uid, st.st_gid) == 0 || errno == EPERM;
    }
    ok = ok && writeAll(fd, text) && ::fsync(fd) == 0;
    std::string why = ok ? "" : lastError();
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(tmp.c_str(), file_.c_str()) != 0) {
        ok = false;
        why = lastError();
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return fail(why.empty() ? lastError() : why);
    }
    syncFolder(dir);
    return true;
}

bool PreferenceStore::fail(const std::string& why) {
    log_.warning("prefs: cannot write " + (file_.empty() ? path_ : file_) + " (" + why +
                 "); the value is kept for this run only");
    return false;
}

}  // namespace gf
