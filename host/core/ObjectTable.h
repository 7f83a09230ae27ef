// Slot table behind generational references: {index, generation}; a freed slot bumps its
// generation, so every older handle to it resolves to nothing. Index 0 is never used.
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/Object.h"

namespace gf {

class ObjectTable {
  public:
    ObjectTable();
    ~ObjectTable();
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    void add(Object& object);     // registers; the object's handle() is valid afterwards
    void remove(Object& object);  // unregisters; called by ~Object
    Object* get(Handle handle) const;
    std::size_t liveCount() const { return live_; }
    // How many objects have left the table so far: unchanged means every handle still resolves.
    std::uint64_t removals() const { return removals_; }

  private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::size_t live_ = 0;
    std::uint64_t removals_ = 0;
};

}  // namespace gf
