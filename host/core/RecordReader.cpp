// Plain records in scene data: one object, known keys only, each value read by its own codec.
#include "host/core/RecordReader.h"

namespace gf {

RecordReader::RecordReader(const nlohmann::json& j, LoadContext& ctx, const std::string& kind,
                           std::initializer_list<const char*> keys)
    : j_(j), ctx_(ctx), kind_(kind) {
    std::string list;
    for (const char* k : keys) {
        list += (list.empty() ? "" : ", ") + std::string(k);
    }
    if (!j.is_object()) {
        ctx.fail(kind + " {" + list + "}", j);
    }
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (const char* k : keys) {
            known = known || key == k;
        }
        if (!known) {
            ctx.at(member(ctx, key),
                   [&, &name = key] { ctx.fail("one of " + list, nlohmann::json(name)); });
        }
    }
}

void RecordReader::fail(const char* key, const std::string& expected) {
    auto it = j_.find(key);
    nlohmann::json got = it == j_.end() ? nlohmann::json() : *it;
    ctx_.path += member(ctx_, key);  // the failure unwinds the whole load
    ctx_.fail(expected, got);
}

}  // namespace gf
