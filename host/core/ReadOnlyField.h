// ReadOnly<T>: the kind of a declared field that dumps show but scene files cannot set (a
// playing state, a live count). Declare one with readOnlyField(d, "name", getter).
#pragma once

#include <functional>
#include <string>

#include "host/core/FieldCodec.h"
#include "host/core/TypeRegistry.h"

namespace gf {

template <class T>
struct ReadOnly {
    T value{};
};

template <class T>
struct FieldCodec<ReadOnly<T>> {
    static std::string kindText() { return std::string("read-only ") + FieldCodec<T>::kind(); }
    static const char* kind() {
        static const std::string k = kindText();
        return k.c_str();
    }
    static void read(const nlohmann::json& /*j*/, ReadOnly<T>& /*v*/, LoadContext& ctx) {
        ctx.failMessage("this field is read-only: the engine sets it at run time");
    }
    static nlohmann::json write(const ReadOnly<T>& v) { return FieldCodec<T>::write(v.value); }
};

template <class M, class T, class Get>
void readOnlyField(TypeDecl<T>& d, const std::string& name, Get get) {
    d.template property<ReadOnly<M>>(name, std::function<ReadOnly<M>(const T&)>([get](const T& t) {
                                         return ReadOnly<M>{get(t)};
                                     }),
                                     std::function<void(T&, ReadOnly<M>)>([](T&, ReadOnly<M>) {}));
}

}  // namespace gf
