// Field kind for a table by text key (material colours, animator parameters): a JSON object.
#pragma once

#include <map>
#include <string>

#include "host/core/FieldCodec.h"

namespace gf {

// Stores a string-keyed map as a JSON object, with the codec of T handling the values both ways.
// Reading fills a separate map and moves it in at the end, so a failure that unwinds leaves the
// old contents, and success replaces them without merging.
template <class T>
struct FieldCodec<std::map<std::string, T>> {
    static std::string kindText() { return std::string("object of ") + FieldCodec<T>::kind(); }
    static const char* kind() {
        // Static, so the returned pointer stays valid.
        static const std::string k = kindText();
        return k.c_str();
    }
    static void read(const nlohmann::json& j, std::map<std::string, T>& v, LoadContext& ctx) {
        if (!j.is_object()) {
            ctx.fail(kindText(), j);
        }
        std::map<std::string, T> out;
        for (const auto& [key, value] : j.items()) {
            T item{};
            ctx.at("." + key, [&, &text = value] { FieldCodec<T>::read(text, item, ctx); });
            out[key] = std::move(item);
        }
        v = std::move(out);
    }
    static nlohmann::json write(const std::map<std::string, T>& v) {
        // Starts as an object so an empty map writes {}, not null.
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [key, value] : v) {
            out[key] = FieldCodec<T>::write(value);
        }
        return out;
    }
};

}  // namespace gf
