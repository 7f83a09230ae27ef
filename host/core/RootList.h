// The host's ordered list of root entities (the scene's, or the survivors'). An entity knows its
// slot, so taking one out is O(1): it leaves a hole, and the holes are closed up together once
// they are half the list (see compact()), which keeps every root's order. A battle destroys
// thousands of roots; searching and erasing each one made that quadratic.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace gf {

class Entity;

class RootList {
  public:
    RootList() = default;
    RootList(const RootList&) = delete;
    RootList& operator=(const RootList&) = delete;
    ~RootList();

    void push(std::unique_ptr<Entity> root);
    // The entity out of the list, or nullptr when it is not in this list.
    std::unique_ptr<Entity> take(Entity& entity);
    bool contains(const Entity& entity) const;
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    // The last root in order; the list must not be empty.
    Entity& back();
    // Closes up the holes once they are at least half the list (amortised O(1) per removal).
    void compact();
    // Every root in order (holes skipped).
    template <class Fn>
    void forEach(Fn&& fn) const {
        for (const auto& r : items_) {
            if (r) {
                fn(*r);
            }
        }
    }

  private:
    void dropTrailingHoles();

    std::vector<std::unique_ptr<Entity>> items_;  // nullptr: a hole left by take()
    std::size_t count_ = 0;                       // roots, holes not counted
};

}  // namespace gf
