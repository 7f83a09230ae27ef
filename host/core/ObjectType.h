// ObjectType: the run-time type of an entity or a component without RTTI. Each class gets a
// small id the first time it is named (a component type when it is registered), and knows its
// chain of bases, so "is this a Collider?" is one array compare.
//
// A class that other classes derive from and that is looked up by its own name (a Collider, a
// Renderer) says so with two lines, which its descendants inherit:
//
//     using TypeSelf = Collider;
//     using TypeBase = Component;
//
// Every other class is typed automatically as a child of its nearest such ancestor.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

namespace gf {

class Component;
class ImmediateGui;

struct ObjectType {
    static constexpr std::uint32_t kMaxDepth = 8;

    std::uint32_t id = 0;
    std::uint32_t depth = 0;  // Object is 0
    std::array<const ObjectType*, kMaxDepth>
        chain{};  // chain[d]: the ancestor at depth d, self last
    // Which frame hooks the class itself (or a base below Component) overrides; the host walks
    // only those components in the matching steps.
    bool updates = false;
    bool drawsGui = false;

    bool isA(const ObjectType& other) const {
        return other.depth <= depth && chain[other.depth] == &other;
    }
};

namespace detail {

std::uint32_t nextObjectTypeId();

template <class T>
constexpr bool overridesUpdate() {
    if constexpr (requires { &T::onUpdate; }) {
        return !std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>;
    } else {
        return true;  // not reachable from here (a private override): assume it does
    }
}

template <class T>
constexpr bool overridesGui() {
    if constexpr (requires { &T::onGui; }) {
        return !std::is_same_v<decltype(&T::onGui), void (Component::*)(ImmediateGui&)>;
    } else {
        return true;
    }
}

}  // namespace detail

namespace detail {

// Builds the type at `self`, its own storage, below `parent` (none for Object).
ObjectType makeObjectType(const ObjectType* self, const ObjectType* parent, bool updates,
                          bool drawsGui);

template <class T>
const ObjectType* parentTypeOf();

}  // namespace detail

// The type of class T; T is Object or derives from it.
template <class T>
const ObjectType& objectTypeOf() {
    // A bare Component stands for a component made without its class known: it may override
    // anything.
    constexpr bool bare = std::is_same_v<T, Component>;
    constexpr bool isComponent = std::is_base_of_v<Component, T>;
    static const ObjectType type = detail::makeObjectType(
        &type, detail::parentTypeOf<T>(), isComponent && (bare || detail::overridesUpdate<T>()),
        isComponent && (bare || detail::overridesGui<T>()));
    return type;
}

namespace detail {

template <class T>
const ObjectType* parentTypeOf() {
    if constexpr (!std::is_same_v<T, typename T::TypeSelf>) {
        return &objectTypeOf<typename T::TypeSelf>();  // typed as a child of the nearest declarer
    } else if constexpr (requires { typename T::TypeBase; }) {
        return &objectTypeOf<typename T::TypeBase>();
    } else {
        return nullptr;
    }
}

}  // namespace detail

}  // namespace gf
