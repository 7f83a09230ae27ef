// Reads a plain record (a clip, a key, a recipe) from a JSON object with the loader's messages:
// anything but an object, or a key the record does not have, fails naming the JSON path.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "host/core/FieldCodec.h"

namespace gf {

class RecordReader {
  public:
    // Fails unless `j` is an object whose keys are all among `keys`; `kind` names the record.
    RecordReader(const nlohmann::json& j, LoadContext& ctx, const std::string& kind,
                 std::initializer_list<const char*> keys);

    bool has(const char* key) const { return j_.contains(key); }
    // Reads `key` into `out` when present; `out` keeps its value otherwise.
    template <class T>
    void get(const char* key, T& out) {
        auto it = j_.find(key);
        if (it != j_.end()) {
            ctx_.at(member(ctx_, key), [&] { FieldCodec<T>::read(*it, out, ctx_); });
        }
    }
    template <class T>
    void require(const char* key, T& out) {
        if (!has(key)) {
            ctx_.fail(kind_ + " with \"" + key + "\"", j_);
        }
        get(key, out);
    }
    // Fails at `key` with "expected <expected>, got <value>".
    [[noreturn]] void fail(const char* key, const std::string& expected);

    // The path suffix of a member: "key" at the top level of a file, ".key" below it.
    static std::string member(const LoadContext& ctx, const std::string& key) {
        return ctx.path.empty() ? key : "." + key;
    }

  private:
    const nlohmann::json& j_;
    LoadContext& ctx_;
    std::string kind_;
};

}  // namespace gf
