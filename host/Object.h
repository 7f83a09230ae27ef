// Base of everything a generational reference can point at (entities, components, ad wrappers).
// An object registers in its host's ObjectTable; its destructor unregisters it, so a Ref to it
// reads as none from then on, however the object went away.
#pragma once

#include <cstdint>

namespace gf {

class ObjectTable;

struct Handle {
    std::uint32_t index = 0;  // 0 is none
    std::uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
};

class Object {
  public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    Handle handle() const { return handle_; }
    ObjectTable* table() const { return table_; }

  private:
    friend class ObjectTable;
    ObjectTable* table_ = nullptr;
    Handle handle_{};
};

}  // namespace gf
