// host/prefs/: the preference store, one JSON file written atomically. Stands on core/ only.
//
// Persistent 32-bit integers by key. Every write is persisted at once by an atomic replace of one
// file (temporary file, flush, rename), so a crash never leaves a torn file; the writes of one
// player action go together in one replace (PreferenceBatch). A damaged file is logged and kept
// aside under another name; what can be read of it is kept. A file that cannot be read (an I/O
// error, no permission, no file handles left) is no damaged file: it is left exactly as it is and
// the run plays on in memory. One game at a time saves to a file (a lock beside it). A path that
// names something other than a regular file (a folder, a FIFO, a device) is refused and never
// touched, and a file the user may not write is never replaced. docs/PREFERENCES.md has the whole
// list of promises.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "host/core/Service.h"

namespace gf {

class Log;

// A service of the host (host.prefs()), added by installBuiltinServices on the host's prefsPath.
class PreferenceStore : public Service {
  public:
    using TypeSelf = PreferenceStore;
    using TypeBase = Service;

    // A file larger than this is no preference file: it is set aside unread, and no save makes
    // one.
    static constexpr std::size_t kMostBytes = 1024 * 1024;
    // Damaged copies kept beside the file (NAME.damaged-N); the oldest go first.
    static constexpr int kKeptCopies = 3;

    // An empty path keeps the store in memory only. Symbolic links in `path` are followed: the
    // file they lead to is the one read and replaced.
    PreferenceStore(Log& log, std::string path);
    ~PreferenceStore() override;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // What keeps this run's progress off the disk, for the player's notice.
    enum class Trouble {
        none,
        unread,      // the file could not be read: it is left as it is and never written
        inUse,       // another game saves to this file: this one never writes it
        saveFailed,  // the last save failed; the next save (and the end of the run) tries again
    };

    int getInt(const std::string& key, int defaultValue) const;
    // Refuses (with a log line, returning false) values outside the 32-bit range. A write that
    // cannot be persisted is logged and returns false too; the value then holds for this run.
    // Inside a batch the value is only taken (true); the batch's end saves it.
    bool setInt(const std::string& key, std::int64_t value);
    bool hasKey(const std::string& key) const;
    // False when the key was there and its removal could not be saved.
    bool deleteKey(const std::string& key);
    const std::map<std::string, int>& all() const { return values_; }
    const std::string& path() const { return path_; }
    // The file read and written: `path` with its symbolic links followed.
    const std::string& file() const { return file_; }

    // What differs between the values and the file: each key whose value is held in memory only
    // (its value; nothing for a key removed in memory but still in the file). Empty when every
    // value is saved, and always for a store kept in memory.
    std::map<std::string, std::optional<int>> unsaved() const;
    // Why the last save failed; empty once a save worked.
    const std::string& saveError() const { return saveError_; }
    // Saves what is held in memory only, as the end of a run does; true when nothing is left
    // unsaved.
    bool flush();

    Trouble trouble() const { return trouble_; }
    // The cause in a player's words ("the disk is full"); empty without trouble.
    const std::string& troubleCause() const { return troubleCause_; }
    // What the start found damaged in the file, in a player's words ("Part of the saved progress
    // was damaged ..."); empty for a sound file. It stays until a save works: the player has gone
    // on from what was kept.
    const std::string& damage() const { return damage_; }
    // Changes whenever the trouble, its cause or the damage note does, so that a notice redraws
    // only then.
    int troubleRevision() const { return troubleRevision_; }
    // Why the file was left unread, for the log and the launchers ("cannot read FILE (...)").
    const std::string& unreadable() const { return unreadable_; }
    // Who holds the file, for the launchers ("another Gearfuse game (process 412)").
    const std::string& inUseBy() const { return inUseBy_; }
    // The page keeps a copy of the file in the browser's storage: its failures are failed saves,
    // and a storage that could not be read at the start is a file that could not be read.
    void copyFailed(const std::string& why, const std::string& cause);
    void copySaved();
    void markUnread(const std::string& why, const std::string& cause);

    // Why the path is not used at all ("... is a directory, not a regular file"), or empty. A
    // refused store reads nothing and writes nothing; the launchers stop the run on it.
    const std::string& refusal() const { return refusal_; }
    bool refused() const { return !refusal_.empty(); }

    // Called with the name of each change the store is about to make on disk ("write", "rename",
    // "link", "copy", "remove"), before it makes it: a test stops the process there to see what a
    // crash at that moment leaves.
    void setDiskProbe(std::function<void(const char* step)> probe) { probe_ = std::move(probe); }

  private:
    friend class PreferenceBatch;
    void beginBatch() { ++batchDepth_; }
    bool endBatch();

    void open();
    void lock();
    void leaveUnread(const std::string& why, int error);
    void load();
    void loadText(const std::string& text);
    void setAside(const std::string& why);
    void removeLeftovers();
    std::string nextCopyName();
    void keepOriginal();
    bool save();
    bool persist();
    bool makeFolder();
    int makeTemporary(std::string& tmp);
    bool writeFile(int fd, const std::string& tmp, const std::string& text);
    bool fail(const std::string& why, const std::string& cause);
    void setTrouble(Trouble trouble, const std::string& cause);
    void setDamage(const std::string& note);
    void probe(const char* step) const;

    Log& log_;
    std::string path_;
    std::string file_;
    std::string refusal_;
    std::string saveError_;
    std::string unreadable_;
    std::string inUseBy_;
    Trouble trouble_ = Trouble::none;
    std::string troubleCause_;
    std::string damage_;
    int troubleRevision_ = 0;
    int lockFd_ = -1;
    bool copyFailed_ = false;
    // The file on disk had entries that were dropped: it is copied aside before the first write.
    bool keepBeforeWrite_ = false;
    int batchDepth_ = 0;
    bool batchChanged_ = false;
    std::map<std::string, int> values_;
    std::map<std::string, int> saved_;  // what the file holds, as far as this store knows
    std::function<void(const char*)> probe_;
};

}  // namespace gf
