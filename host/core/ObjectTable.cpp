// Generational slot table: the storage behind Ref<T>.
#include "host/core/ObjectTable.h"

namespace gf {

ObjectTable::ObjectTable() {
    slots_.emplace_back();
}  // slot 0 stays empty: handle 0 is none

ObjectTable::~ObjectTable() {
    // Objects that outlive the table (class-wide slots not reset, say) must not touch it later.
    for (Slot& s : slots_) {
        if (s.object != nullptr) {
            s.object->table_ = nullptr;
        }
    }
}

void ObjectTable::add(Object& object) {
    if (object.table_ != nullptr) {
        return;
    }
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.object = &object;
    object.table_ = this;
    object.handle_ = Handle{index, slot.generation};
    ++live_;
}

void ObjectTable::remove(Object& object) {
    if (object.table_ != this) {
        return;
    }
    Handle h = object.handle_;
    if (h.index < slots_.size() && slots_[h.index].object == &object) {
        Slot& slot = slots_[h.index];
        slot.object = nullptr;
        ++slot.generation;
        if (slot.generation == 0) {
            slot.generation = 1;  // wrapped: keep 0 meaning "never valid"
        }
        free_.push_back(h.index);
        --live_;
        ++removals_;
    }
    object.table_ = nullptr;
    object.handle_ = Handle{};
}

Object* ObjectTable::get(Handle handle) const {
    if (handle.index == 0 || handle.index >= slots_.size()) {
        return nullptr;
    }
    const Slot& slot = slots_[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
}

}  // namespace gf
