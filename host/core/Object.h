// Base of everything a generational reference can point at (entities, components, ad wrappers).
// An object registers in its host's ObjectTable; its destructor unregisters it, so a Ref to it
// reads as none from then on, however the object went away.
#pragma once

#include <cstdint>

#include "host/core/ObjectType.h"

namespace gf {

class ObjectTable;

struct Handle {
    std::uint32_t index = 0;  // 0 is none
    std::uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
};

class Object {
  public:
    using TypeSelf = Object;

    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    Handle handle() const { return handle_; }
    ObjectTable* table() const { return table_; }
    // The class the object was made as (see ObjectType.h).
    const ObjectType& objectType() const { return *type_; }

  protected:
    // For the makers of objects: the class is known where the object is made, never looked up.
    void setObjectType(const ObjectType& type) { type_ = &type; }

  private:
    friend class ObjectTable;
    friend class Entity;
    friend class TypeRegistry;
    const ObjectType* type_ = &objectTypeOf<Object>();
    ObjectTable* table_ = nullptr;
    Handle handle_{};
};

// The object as a T when its stored type says it is one, else nullptr: a cast without RTTI.
template <class T>
T* objectCast(Object* o) {
    return o != nullptr && o->objectType().isA(objectTypeOf<T>()) ? static_cast<T*>(o) : nullptr;
}
template <class T>
const T* objectCast(const Object* o) {
    return objectCast<T>(const_cast<Object*>(o));
}

}  // namespace gf
