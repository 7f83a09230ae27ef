// The preference store: a JSON object of 32-bit integers, replaced atomically on every save
// (temporary file in the same folder, fsync, rename, fsync of the folder), so that a crash or a
// kill at any moment leaves either the old or the new file, never a torn or empty one.
//
// Index: helpers | open (open, removeLeftovers) | load (load, loadText, setAside) | damaged copies
//        (nextCopyName, keepOriginal) | values | writing (endBatch, save, persist, writeFile, fail)
#include "host/prefs/PreferenceStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include "host/core/Host.h"
#include "host/core/JsonText.h"
#include "host/core/Log.h"
#include "host/prefs/SalvagedPrefs.h"

namespace gf {

namespace fs = std::filesystem;

namespace {

constexpr int kMostLinks = 40;          // as the kernel's own limit on a chain of symbolic links
constexpr std::size_t kMostNamed = 10;  // dropped entries named in one warning
constexpr const char* kTempInfix = ".tmp-";
constexpr const char* kCopyInfix = ".damaged-";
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
            if (n == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Reads at most `most` + 1 bytes: enough to know a file is too large.
bool readAll(int fd, std::string& out, std::size_t most) {
    char buffer[4096];
    while (out.size() <= most) {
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
    return true;
}

void syncFolder(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

fs::path folderOf(const std::string& file) {
    fs::path dir = fs::path(file).parent_path();
    return dir.empty() ? fs::path(".") : dir;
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

bool allAlnum(const std::string& s, std::size_t from) {
    for (std::size_t i = from; i < s.size(); ++i) {
        if (std::isalnum(static_cast<unsigned char>(s[i])) == 0) {
            return false;
        }
    }
    return true;
}

// "prefs.json.tmp-a1B2c3": a temporary file of this store's own saves.
bool isOwnTemporary(const std::string& name, const std::string& base) {
    std::string prefix = base + kTempInfix;
    return name.size() == prefix.size() + kTempSuffix &&
           name.compare(0, prefix.size(), prefix) == 0 && allAlnum(name, prefix.size());
}

// "prefs.json.damaged-12" -> 12; 0 for any other name.
long copyNumber(const std::string& name, const std::string& base) {
    std::string prefix = base + kCopyInfix;
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 9 ||
        name.compare(0, prefix.size(), prefix) != 0) {
        return 0;
    }
    long n = 0;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(name[i])) == 0) {
            return 0;
        }
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

std::string octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

}  // namespace

PreferenceStore::PreferenceStore(Log& log, std::string path) : log_(log), path_(std::move(path)) {
    if (!path_.empty()) {
        open();
    }
    saved_ = values_;
}

void PreferenceStore::probe(const char* step) const {
    if (probe_) {
        probe_(step);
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
    fs::path dir = folderOf(file_);
    std::string base = fs::path(file_).filename().string();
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
    bool small = regular && static_cast<std::uint64_t>(st.st_size) <= kMostBytes;
    bool read = small && readAll(fd, text, kMostBytes);
    std::string why = lastError();
    ::close(fd);
    if (!regular) {
        refusal_ = "preference file " + file_ + " is not a regular file";
        return;
    }
    if (!small || text.size() > kMostBytes) {
        setAside(file_ + ": larger than " + std::to_string(kMostBytes / 1024) +
                 " KiB, which no preference file is; not read");
        return;
    }
    if (!read) {
        setAside(file_ + ": cannot read (" + why + ")");
        return;
    }
    loadText(text);
}

void PreferenceStore::loadText(const std::string& text) {
    SalvagedPrefs salvaged = SalvagedPrefs::read(text);
    if (!salvaged.fatal.empty()) {
        setAside(file_ + ": " + salvaged.fatal);
        return;
    }
    values_ = std::move(salvaged.values);
    if (salvaged.dropped.empty() && salvaged.syntaxError.empty()) {
        return;
    }
    keepBeforeWrite_ = true;
    std::string what;
    if (!salvaged.syntaxError.empty()) {
        what = "stopped reading at " + salvaged.syntaxError;
    }
    if (!salvaged.dropped.empty()) {
        what +=
            (what.empty() ? "" : "; ") + std::string("dropped ") + droppedList(salvaged.dropped);
    }
    log_.warning("prefs: " + file_ + ": " + what + "; kept the other " +
                 std::to_string(values_.size()) + (values_.size() == 1 ? " value" : " values") +
                 "; the file as it is now is kept as " + file_ + kCopyInfix +
                 "N before the next save");
}

// The whole file is unusable: it goes out of the way of the next write, kept for a look later.
// A rename moves it whole: the copy is complete or not made, and needs no space.
void PreferenceStore::setAside(const std::string& why) {
    std::string aside = nextCopyName();
    std::error_code ec;
    if (!aside.empty()) {
        probe("rename");
        fs::rename(file_, aside, ec);
    }
    if (aside.empty() || ec) {
        // Still in place: the first save tries to keep it, and goes ahead in any case.
        keepBeforeWrite_ = true;
        log_.warning("prefs: " + file_ + " is damaged or unreadable (" + why +
                     "); could not move it aside" + (ec ? " (" + ec.message() + ")" : "") +
                     "; playing on with defaults");
        return;
    }
    syncFolder(folderOf(file_));
    log_.warning("prefs: " + file_ + " is damaged or unreadable (" + why + "); kept as " + aside +
                 ", playing on with defaults");
}

// ---- damaged copies ------------------------------------------------------------------------

// The name for the next damaged copy: one past the highest number there. The oldest regular
// copies are removed first so that, with the new one, at most kKeptCopies remain. Empty when
// the folder cannot be read.
std::string PreferenceStore::nextCopyName() {
    fs::path dir = folderOf(file_);
    std::string base = fs::path(file_).filename().string();
    std::vector<long> regular;
    long highest = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        long n = copyNumber(it->path().filename().string(), base);
        if (n == 0) {
            continue;
        }
        highest = std::max(highest, n);
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            regular.push_back(n);
        }
    }
    if (ec || highest >= 999'999'999) {
        return {};
    }
    std::sort(regular.begin(), regular.end());
    for (std::size_t i = 0; i + kKeptCopies <= regular.size(); ++i) {
        probe("remove");
        ::unlink((file_ + kCopyInfix + std::to_string(regular[i])).c_str());
    }
    return file_ + kCopyInfix + std::to_string(highest + 1);
}

// Keeps the file as it is now under the next damaged name; the original stays in place until
// the rename of the next save, so a crash in between loses nothing. A hard link needs no space;
// where there is none, a copy through a temporary file is complete or absent. If neither can be
// made the save goes ahead all the same: a damaged copy never blocks saving.
void PreferenceStore::keepOriginal() {
    keepBeforeWrite_ = false;
    std::string copy = nextCopyName();
    if (copy.empty()) {
        log_.warning("prefs: could not keep " + file_ + " as it was (its folder cannot be read)");
        return;
    }
    probe("link");
    if (::link(file_.c_str(), copy.c_str()) == 0) {
        log_.warning("prefs: kept " + file_ + " as it was in " + copy);
        return;
    }
    std::string tmp = copy + kTempInfix + std::string(kTempSuffix, 'X');
    int fd = ::mkstemp(tmp.data());
    std::error_code ec;
    bool ok = fd >= 0;
    if (ok) {
        ::close(fd);
        probe("copy");
        ok = fs::copy_file(file_, tmp, fs::copy_options::overwrite_existing, ec);
        int sync = ok ? ::open(tmp.c_str(), O_RDONLY | O_CLOEXEC) : -1;
        ok = ok && sync >= 0 && ::fsync(sync) == 0;
        if (sync >= 0) {
            ::close(sync);
        }
        if (ok) {
            probe("rename");
        }
        ok = ok && ::rename(tmp.c_str(), copy.c_str()) == 0;
        if (!ok) {
            ::unlink(tmp.c_str());
        }
    }
    if (!ok) {
        log_.warning("prefs: could not keep " + file_ + " as it was in " + copy + " (" +
                     (ec ? ec.message() : lastError()) + "); saving over it all the same");
        return;
    }
    log_.warning("prefs: kept " + file_ + " as it was in " + copy);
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
    return save();
}

bool PreferenceStore::deleteKey(const std::string& key) {
    if (values_.erase(key) == 0) {
        return true;
    }
    return save();
}

std::map<std::string, std::optional<int>> PreferenceStore::unsaved() const {
    std::map<std::string, std::optional<int>> out;
    for (const auto& [key, value] : values_) {
        auto it = saved_.find(key);
        if (it == saved_.end() || it->second != value) {
            out[key] = value;
        }
    }
    for (const auto& [key, value] : saved_) {
        if (values_.count(key) == 0) {
            out[key] = std::nullopt;
        }
    }
    return out;
}

// ---- writing -------------------------------------------------------------------------------

bool PreferenceStore::endBatch() {
    if (batchDepth_ > 0) {
        --batchDepth_;
    }
    if (batchDepth_ > 0 || !batchChanged_) {
        return batchDepth_ > 0 || saveError_.empty() || unsaved().empty();
    }
    batchChanged_ = false;
    return persist();
}

bool PreferenceStore::save() {
    if (batchDepth_ > 0) {
        batchChanged_ = true;
        return true;
    }
    return persist();
}

bool PreferenceStore::persist() {
    if (path_.empty()) {
        saved_ = values_;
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
    // The rename would go around the file's own permission: a file this user may not write is
    // not replaced, as a shell's > would not write it.
    if (exists && ::faccessat(AT_FDCWD, file_.c_str(), W_OK, AT_EACCESS) != 0) {
        return fail("this user may not write it: mode " + octal(st.st_mode) + ", owner " +
                    std::to_string(st.st_uid));
    }
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        j[key] = value;
    }
    std::string text = dumpJson(j) + "\n";
    if (text.size() > kMostBytes) {
        return fail("the values would take " + std::to_string(text.size()) +
                    " bytes, more than a preference file may hold");
    }
    if (exists && keepBeforeWrite_) {
        keepOriginal();
    }
    if (!writeFile(text)) {
        return false;
    }
    saved_ = values_;
    saveError_.clear();
    return true;
}

bool PreferenceStore::writeFile(const std::string& text) {
    struct stat st {};
    bool exists = ::stat(file_.c_str(), &st) == 0;
    fs::path dir = fs::path(file_).parent_path();
    std::error_code ec;
    if (!dir.empty()) {
        fs::create_directories(dir, ec);
    }
    std::string tmp = file_ + kTempInfix + std::string(kTempSuffix, 'X');
    probe("write");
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
    if (ok) {
        probe("rename");
    }
    if (ok && ::rename(tmp.c_str(), file_.c_str()) != 0) {
        ok = false;
        why = lastError();
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return fail(why.empty() ? lastError() : why);
    }
    syncFolder(folderOf(file_));
    return true;
}

bool PreferenceStore::fail(const std::string& why) {
    saveError_ = why;
    log_.warning("prefs: cannot write " + (file_.empty() ? path_ : file_) + " (" + why +
                 "); the value is kept for this run only");
    return false;
}

// The host's accessor lives with the service, so that core/ needs only its declaration.
PreferenceStore& Host::prefs() {
    return requiredService<PreferenceStore>("preference store");
}

}  // namespace gf
