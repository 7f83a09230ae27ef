// How a field value read once from a template is given to each copy of that template, without
// reading its JSON again. A value is assigned as it was read, except what points into the
// template's own built tree: an entity or component reference is pointed at the copy's
// counterpart (CopyMap). A kind whose read does more than produce a value (it changes shared
// state, say) sets kCopyable to false; a template with such a field is read from its JSON for
// every copy, as before.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "host/core/Entity.h"
#include "host/core/Ref.h"

namespace gf {

// The copy's entity or component that stands where `original` stands in the template's tree;
// nullptr for one outside it.
class CopyMap {
  public:
    virtual ~CopyMap() = default;
    virtual Entity* entity(const Entity* original) const = 0;
    virtual Component* component(const Component* original) const = 0;
};

template <class T, class Enable = void>
struct FieldCopy {
    static constexpr bool kCopyable = true;
    static void assign(T& dst, const T& kept, const CopyMap& /*map*/) { dst = kept; }
};

template <>
struct FieldCopy<Ref<Entity>> {
    static constexpr bool kCopyable = true;
    static void assign(Ref<Entity>& dst, const Ref<Entity>& kept, const CopyMap& map) {
        const Entity* original = kept.get();
        dst = original == nullptr ? nullptr : map.entity(original);
    }
};

template <class T>
struct FieldCopy<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static constexpr bool kCopyable = true;
    static void assign(Ref<T>& dst, const Ref<T>& kept, const CopyMap& map) {
        const T* original = kept.get();
        dst = original == nullptr ? nullptr : static_cast<T*>(map.component(original));
    }
};

template <class T>
struct FieldCopy<std::vector<T>> {
    static constexpr bool kCopyable = FieldCopy<T>::kCopyable;
    static void assign(std::vector<T>& dst, const std::vector<T>& kept, const CopyMap& map) {
        std::vector<T> out(kept.size());
        for (std::size_t i = 0; i < kept.size(); ++i) {
            FieldCopy<T>::assign(out[i], kept[i], map);
        }
        dst = std::move(out);
    }
};

template <class T, std::size_t N>
struct FieldCopy<std::array<T, N>> {
    static constexpr bool kCopyable = FieldCopy<T>::kCopyable;
    static void assign(std::array<T, N>& dst, const std::array<T, N>& kept, const CopyMap& map) {
        for (std::size_t i = 0; i < N; ++i) {
            FieldCopy<T>::assign(dst[i], kept[i], map);
        }
    }
};

template <class T>
struct FieldCopy<std::map<std::string, T>> {
    static constexpr bool kCopyable = FieldCopy<T>::kCopyable;
    static void assign(std::map<std::string, T>& dst, const std::map<std::string, T>& kept,
                       const CopyMap& map) {
        std::map<std::string, T> out;
        for (const auto& [key, value] : kept) {
            T item{};
            FieldCopy<T>::assign(item, value, map);
            out[key] = std::move(item);
        }
        dst = std::move(out);
    }
};

}  // namespace gf
