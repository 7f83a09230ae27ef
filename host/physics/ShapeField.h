// ShapeField<T>: a 3D collider's shape field (size, radius, centre...). It reads and assigns as
// the plain value, and every assignment is counted, so the physics world compares the shapes
// it holds with their colliders only after some code has set one.
#pragma once

#include <cstdint>

#include "host/core/FieldCodec.h"
#include "host/core/FieldCopy.h"

namespace gf {

// How many shape fields have been assigned in this process (any host, any thread).
std::uint64_t shapeFieldEdits();
void countShapeFieldEdit();

template <class T>
class ShapeField {
  public:
    ShapeField(T value = T{}) : value_(value) {}  // NOLINT: reads as the value it holds
    ShapeField& operator=(T value) {
        value_ = value;
        countShapeFieldEdit();
        return *this;
    }
    operator T() const { return value_; }  // NOLINT
    T get() const { return value_; }

  private:
    T value_;
};

template <class T>
struct FieldCodec<ShapeField<T>> {
    static const char* kind() { return FieldCodec<T>::kind(); }
    static void read(const nlohmann::json& j, ShapeField<T>& v, LoadContext& ctx) {
        T value = v.get();
        FieldCodec<T>::read(j, value, ctx);
        v = value;
    }
    static nlohmann::json write(const ShapeField<T>& v) { return FieldCodec<T>::write(v.get()); }
};
// A copy's shape is assigned as the read assigned it: counted as an edit.
template <class T>
struct FieldCopy<ShapeField<T>> {
    static constexpr bool kCopyable = true;
    static void assign(ShapeField<T>& dst, const ShapeField<T>& kept, const CopyMap& /*map*/) {
        dst = kept.get();
    }
};

}  // namespace gf
