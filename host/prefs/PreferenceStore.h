// host/prefs/: the preference store, one JSON file written atomically. Stands on core/ only.
//
// Persistent 32-bit integers by key. Every write is persisted at once by an atomic replace of one
// file (temporary file, flush, rename), so a crash never leaves a torn file. A damaged file is
// logged and kept aside under another name; the good values in it are kept. A path that names
// something other than a regular file (a folder, a FIFO, a device) is refused and never touched.
// docs/PREFERENCES.md has the whole list of promises.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace gf {

class Log;

class PreferenceStore {
  public:
    // An empty path keeps the store in memory only. Symbolic links in `path` are followed: the
    // file they lead to is the one read and replaced.
    PreferenceStore(Log& log, std::string path);

    int getInt(const std::string& key, int defaultValue) const;
    // Refuses (with a log line, returning false) values outside the 32-bit range. A write that
    // cannot be persisted is logged and returns false too; the value then holds for this run.
    bool setInt(const std::string& key, std::int64_t value);
    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    const std::map<std::string, int>& all() const { return values_; }
    const std::string& path() const { return path_; }
    // The file read and written: `path` with its symbolic links followed.
    const std::string& file() const { return file_; }

    // Why the path is not used at all ("... is a directory, not a regular file"), or empty. A
    // refused store reads nothing and writes nothing; the launchers stop the run on it.
    const std::string& refusal() const { return refusal_; }
    bool refused() const { return !refusal_.empty(); }

  private:
    void open();
    void load();
    void setAside(const std::string& why);
    void removeLeftovers();
    bool keepOriginal();
    bool persist();
    bool fail(const std::string& why);

    Log& log_;
    std::string path_;
    std::string file_;
    std::string refusal_;
    // The file on disk had entries that were dropped: it is copied aside before the first write.
    bool keepBeforeWrite_ = false;
    std::map<std::string, int> values_;
};

}  // namespace gf
