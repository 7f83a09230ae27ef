// Persistent 32-bit integers by key. Every write is persisted at once by an atomic replace of one
// file (temporary file, flush, rename), so a crash never leaves a torn file. A damaged file is
// logged, kept aside under another name, and play goes on with defaults.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace gf {

class Log;

class PreferenceStore {
  public:
    // An empty path keeps the store in memory only.
    PreferenceStore(Log& log, std::string path);

    int getInt(const std::string& key, int defaultValue) const;
    // Refuses (with a log line, returning false) values outside the 32-bit range. A write that
    // cannot be persisted is logged and returns false too; the value then holds for this run.
    bool setInt(const std::string& key, std::int64_t value);
    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    const std::map<std::string, int>& all() const { return values_; }
    const std::string& path() const { return path_; }

  private:
    void load();
    bool persist();

    Log& log_;
    std::string path_;
    std::map<std::string, int> values_;
};

}  // namespace gf
