// Ref<T>: a generational reference to an entity or a component. It reads as none once the object's
// destruction has completed (end of frame), never dangles, and costs one table lookup to resolve.
#pragma once

#include <type_traits>

#include "host/core/Object.h"
#include "host/core/ObjectTable.h"

namespace gf {

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {  // NOLINT: implicit on purpose, assigning an object makes a reference to it
        // Through Object: a component may have a field of its own called `handle` or `table`.
        const Object* base = object;
        if (base != nullptr && base->table() != nullptr) {
            table_ = base->table();
            handle_ = base->handle();
        }
    }
    Ref(T& object) : Ref(&object) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        if (table_ == nullptr) {
            return nullptr;
        }
        Object* o = table_->get(handle_);
        if constexpr (std::is_same_v<T, Object>) {
            return o;
        } else {
            // The stored type says what the slot holds: a reused slot of another class is none.
            return objectCast<T>(o);
        }
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool isNone() const { return get() == nullptr; }
    void reset() { *this = Ref(); }

    Handle handle() const { return handle_; }
    // Same object (or both none), whether or not it is still alive.
    bool operator==(const Ref& other) const {
        return handle_ == other.handle_ && (handle_.index == 0 || table_ == other.table_);
    }
    bool operator==(const T* object) const { return get() == object; }

  private:
    ObjectTable* table_ = nullptr;
    Handle handle_{};
};

}  // namespace gf
