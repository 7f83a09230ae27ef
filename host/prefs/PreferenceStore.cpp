// The preference store: a JSON object of 32-bit integers, replaced atomically on every save
// (temporary file in the same folder, fsync, rename, fsync of the folder), so that a crash or a
// kill at any moment leaves either the old or the new file, never a torn or empty one.
//
// Index: helpers | open (open, lock, removeLeftovers) | load (load, loadText, setAside) | damaged
//        copies (nextCopyName, keepOriginal) | values | writing (endBatch, save, persist,
//        writeFile, fail) | trouble (flush, the page's copy)
#include "host/prefs/PreferenceStore.h"

#include <fcntl.h>
#include <sys/file.h>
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
// The player's notice for a file of which nothing could be used.
constexpr const char* kDamageLost =
    "Saved progress was damaged and could not be read: the game starts over.";
constexpr const char* kLockSuffix = ".lock";
constexpr std::size_t kTempSuffix = 6;  // mkstemp's XXXXXX

std::string lastError() {
    return std::strerror(errno);
}

// What went wrong, in a player's words: the notice on screen names it.
std::string causeOf(int error, bool reading) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return "the disk is full";
        case EFBIG:
            return "the file may not grow that large here";
        case EROFS:
            return "the disk is read-only";
        case EACCES:
        case EPERM:
            return reading ? "this user may not read it" : "this user may not write there";
        case EIO:
            return "the disk reported an error";
        case EMFILE:
        case ENFILE:
            return "too many files are open";
        case ENOMEM:
            return "the system is out of memory";
        case ENOENT:
        case ENOTDIR:
            return "its folder does not exist";
        default: {
            std::string text = std::strerror(error);
            if (!text.empty()) {
                text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
            }
            return text;
        }
    }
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

PreferenceStore::~PreferenceStore() {
    if (lockFd_ >= 0) {
        ::close(lockFd_);  // the lock goes with the handle; the lock file stays for the next run
    }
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
        int error = errno;
        if (error != ENOENT && error != ENOTDIR) {
            leaveUnread(
                "cannot look at the preference file " + shown + " (" + std::strerror(error) + ")",
                error);
            return;
        }
        lock();  // a first run may have no folder yet: then the first save takes the lock
        if (lockFd_ >= 0) {
            removeLeftovers();
        }
        return;  // first run: defaults
    }
    if (!S_ISREG(st.st_mode)) {
        refusal_ =
            "preference file " + shown + " is " + kindOf(st.st_mode) + ", not a regular file";
        return;
    }
    lock();
    // Temporaries are another game's while it holds the lock: they go only under our own.
    if (lockFd_ >= 0) {
        removeLeftovers();
    }
    load();
}

// One game saves to a file at a time: an advisory lock on NAME.lock beside it, held for the
// store's life (the kernel drops it when the process ends, however it ends). A second game on the
// same file reads it and never writes it. The lock file holds the holder's process id, for the
// second game's message. Where no lock file can be made there is no saving either (the folder is
// missing or not this user's), so the store goes on without one.
void PreferenceStore::lock() {
    if (lockFd_ >= 0 || trouble_ == Trouble::inUse) {
        return;
    }
    std::string name = file_ + kLockSuffix;
    const int flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | flags, 0644);
    bool writable = fd >= 0;
    if (fd < 0 && errno == EACCES) {
        fd = ::open(name.c_str(), O_RDONLY | flags);  // another user's lock file locks as well
    }
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return;
    }
    if (fd < 0) {
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            std::string holder;
            readAll(fd, holder, 32);
            holder.erase(std::find_if(holder.begin(), holder.end(),
                                      [](char c) {
                                          return std::isdigit(static_cast<unsigned char>(c)) == 0;
                                      }),
                         holder.end());
            inUseBy_ = "another Gearfuse game" +
                       (holder.empty() || holder.size() > 10 ? "" : " (process " + holder + ")");
            setTrouble(Trouble::inUse, "another Gearfuse game is using this save");
        }
        ::close(fd);
        return;
    }
    // Only the second game's message names the process: the lock holds without it. A file of
    // that name that holds anything but a process id is someone's own, and is not written.
    std::string held;
    if (writable && readAll(fd, held, 32) && held.size() <= 32 &&
        held.find_first_not_of("0123456789\n") == std::string::npos) {
        std::string pid = std::to_string(::getpid()) + "\n";
        [[maybe_unused]] bool named =
            ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) > 0;
    }
    lockFd_ = fd;
}

// The file is there but could not be read (an I/O error, no permission, no handles left): that
// says nothing about its contents, so it is neither set aside nor ever written over. The run
// plays on from the defaults, in memory; the launchers say so.
void PreferenceStore::leaveUnread(const std::string& why, int error) {
    unreadable_ = why;
    values_.clear();
    keepBeforeWrite_ = false;
    setTrouble(Trouble::unread, causeOf(error, true));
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
        int error = errno;
        leaveUnread("cannot open " + file_ + " (" + std::strerror(error) + ")", error);
        return;
    }
    struct stat st {};
    std::string text;
    if (::fstat(fd, &st) != 0) {
        int error = errno;
        ::close(fd);
        leaveUnread("cannot look at " + file_ + " (" + std::strerror(error) + ")", error);
        return;
    }
    bool regular = S_ISREG(st.st_mode);
    bool small = regular && static_cast<std::uint64_t>(st.st_size) <= kMostBytes;
    bool read = small && readAll(fd, text, kMostBytes);
    int error = errno;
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
        leaveUnread("cannot read " + file_ + " (" + std::strerror(error) + ")", error);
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
    setDamage(values_.empty()
                  ? std::string(kDamageLost)
                  : "Part of the saved progress was damaged and is lost; the rest is kept.");
    log_.warning("prefs: " + file_ + ": " + what + "; kept the other " +
                 std::to_string(values_.size()) + (values_.size() == 1 ? " value" : " values") +
                 "; the file as it is now is kept as " + file_ + kCopyInfix +
                 "N before the next save");
}

// The whole file is unusable: it goes out of the way of the next write, kept for a look later.
// A rename moves it whole: the copy is complete or not made, and needs no space.
void PreferenceStore::setAside(const std::string& why) {
    if (trouble_ == Trouble::inUse) {
        log_.warning("prefs: " + file_ + " is damaged (" + why + "); left as it is, since " +
                     inUseBy_ + " is using it; playing on with defaults");
        return;
    }
    std::string aside = nextCopyName();
    std::error_code ec;
    if (!aside.empty()) {
        probe("rename");
        fs::rename(file_, aside, ec);
    }
    const std::string lost = kDamageLost;
    if (aside.empty() || ec) {
        // Still in place: the first save tries to keep it, and goes ahead in any case.
        keepBeforeWrite_ = true;
        setDamage(lost);
        log_.warning("prefs: " + file_ + " is damaged or unreadable (" + why +
                     "); could not move it aside" + (ec ? " (" + ec.message() + ")" : "") +
                     "; playing on with defaults");
        return;
    }
    syncFolder(folderOf(file_));
    setDamage(lost + " The damaged file is kept as " + fs::path(aside).filename().string() + ".");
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
        return fail(refusal_, "the file is not a regular file");
    }
    // Said once at the start, by the launcher; never a write.
    if (trouble_ == Trouble::unread) {
        saveError_ = "it could not be read at the start (" + unreadable_ + "); it is left as it is";
        return false;
    }
    if (trouble_ == Trouble::inUse) {
        saveError_ = inUseBy_ + " is saving to it";
        return false;
    }
    struct stat st {};
    bool exists = ::stat(file_.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        return fail("it is now " + kindOf(st.st_mode) + ", not a regular file",
                    "the file is no longer a regular file");
    }
    // The rename would go around the file's own permission: a file this user may not write is
    // not replaced, as a shell's > would not write it.
    if (exists && ::faccessat(AT_FDCWD, file_.c_str(), W_OK, AT_EACCESS) != 0) {
        return fail("this user may not write it: mode " + octal(st.st_mode) + ", owner " +
                        std::to_string(st.st_uid),
                    "this user may not write it");
    }
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        j[key] = value;
    }
    std::string text = dumpJson(j) + "\n";
    if (text.size() > kMostBytes) {
        return fail("the values would take " + std::to_string(text.size()) +
                        " bytes, more than a preference file may hold",
                    "there is more to save than a preference file may hold");
    }
    if (!makeFolder()) {
        return false;
    }
    lock();
    if (trouble_ == Trouble::inUse) {
        return fail(inUseBy_ + " is saving to it", troubleCause_);
    }
    // The temporary file first: a save that cannot be made fails before anything else is done
    // or said (no copy kept, no "saving over it" warning for a file that is never saved over).
    std::string tmp;
    int fd = makeTemporary(tmp);
    if (fd < 0) {
        return false;
    }
    if (exists && keepBeforeWrite_) {
        keepOriginal();
    }
    if (!writeFile(fd, tmp, text)) {
        return false;
    }
    saved_ = values_;
    saveError_.clear();
    setDamage("");
    if (!copyFailed_) {
        setTrouble(Trouble::none, "");
    }
    return true;
}

// The file's folder is made when missing, unless the path is a link: a link's target folder is
// the link owner's to make (a missing one is a synced folder not mounted yet, or a typo), and
// making it would scatter folders wherever the link points.
bool PreferenceStore::makeFolder() {
    fs::path dir = fs::path(file_).parent_path();
    std::error_code ec;
    if (dir.empty() || fs::is_directory(dir, ec)) {
        return true;
    }
    if (file_ != path_) {
        return fail("its folder " + dir.string() + " does not exist, and no folder is made for " +
                        "a link (" + path_ + ")",
                    "its folder does not exist");
    }
    fs::create_directories(dir, ec);
    if (ec) {
        return fail("cannot make its folder " + dir.string() + " (" + ec.message() + ")",
                    causeOf(ec.value(), false));
    }
    return true;
}

int PreferenceStore::makeTemporary(std::string& tmp) {
    tmp = file_ + kTempInfix + std::string(kTempSuffix, 'X');
    probe("write");
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        int error = errno;
        fail(std::strerror(error), causeOf(error, false));
    }
    return fd;
}

bool PreferenceStore::writeFile(int fd, const std::string& tmp, const std::string& text) {
    struct stat st {};
    bool exists = ::stat(file_.c_str(), &st) == 0;
    // The file keeps its mode (and, where allowed, its owner); a new one is the player's alone.
    bool ok = ::fchmod(fd, exists ? (st.st_mode & 07777) : 0600) == 0;
    if (ok && exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
        // Only a privileged process may give a file away; otherwise it is ours from now on.
        ok = ::fchown(fd, st.st_uid, st.st_gid) == 0 || errno == EPERM;
    }
    ok = ok && writeAll(fd, text) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok) {
        probe("rename");
    }
    if (ok && ::rename(tmp.c_str(), file_.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return fail(std::strerror(error), causeOf(error, false));
    }
    syncFolder(folderOf(file_));
    return true;
}

bool PreferenceStore::fail(const std::string& why, const std::string& cause) {
    saveError_ = why;
    log_.warning("prefs: cannot write " + (file_.empty() ? path_ : file_) + " (" + why +
                 "); the value is kept for this run only");
    if (trouble_ == Trouble::none || trouble_ == Trouble::saveFailed) {
        setTrouble(Trouble::saveFailed, cause);
    }
    return false;
}

// ---- trouble -------------------------------------------------------------------------------

void PreferenceStore::setTrouble(Trouble trouble, const std::string& cause) {
    if (trouble == trouble_ && cause == troubleCause_) {
        return;
    }
    trouble_ = trouble;
    troubleCause_ = cause;
    ++troubleRevision_;
}

void PreferenceStore::setDamage(const std::string& note) {
    if (note == damage_) {
        return;
    }
    damage_ = note;
    ++troubleRevision_;
}

bool PreferenceStore::flush() {
    if (unsaved().empty() && !copyFailed_) {
        return true;
    }
    if (trouble_ == Trouble::unread || trouble_ == Trouble::inUse || batchDepth_ > 0) {
        return false;
    }
    return persist() && !copyFailed_;
}

void PreferenceStore::copyFailed(const std::string& why, const std::string& cause) {
    copyFailed_ = true;
    saveError_ = why;
    if (trouble_ == Trouble::none || trouble_ == Trouble::saveFailed) {
        setTrouble(Trouble::saveFailed, cause);
    }
}

void PreferenceStore::copySaved() {
    if (!copyFailed_) {
        return;
    }
    copyFailed_ = false;
    if (trouble_ == Trouble::saveFailed && unsaved().empty()) {
        saveError_.clear();
        setTrouble(Trouble::none, "");
    }
}

void PreferenceStore::markUnread(const std::string& why, const std::string& cause) {
    unreadable_ = why;
    setTrouble(Trouble::unread, cause);
}

// The host's accessor lives with the service, so that core/ needs only its declaration.
PreferenceStore& Host::prefs() {
    return requiredService<PreferenceStore>("preference store");
}

}  // namespace gf
