// Root entities in order with O(1) removal.
#include "host/core/RootList.h"

#include <cstdint>

#include "host/core/Entity.h"

namespace gf {

namespace {
// Holds the roots in order and removes one by leaving a null hole. An entity's rootSlot_ must
// match its index in items_, so the code that places or moves a root updates it too. items_.size()
// minus count_ is the number of holes.
constexpr std::uint32_t kNoSlot = 0xffffffffu;
}

RootList::~RootList() = default;

void RootList::push(std::unique_ptr<Entity> root) {
    root->rootSlot_ = static_cast<std::uint32_t>(items_.size());
    items_.push_back(std::move(root));
    ++count_;
}

bool RootList::contains(const Entity& entity) const {
    const std::size_t slot = entity.rootSlot_;
    // The slot may belong to another list, so the pointer must match too.
    return slot < items_.size() && items_[slot].get() == &entity;
}

std::unique_ptr<Entity> RootList::take(Entity& entity) {
    if (!contains(entity)) {
        return nullptr;
    }
    std::unique_ptr<Entity> out = std::move(items_[entity.rootSlot_]);
    entity.rootSlot_ = kNoSlot;
    --count_;
    dropTrailingHoles();  // a scene taken down last root first never leaves a hole
    return out;
}

Entity& RootList::back() {
    dropTrailingHoles();
    return *items_.back();
}

void RootList::dropTrailingHoles() {
    while (!items_.empty() && !items_.back()) {
        items_.pop_back();
    }
}

void RootList::compact() {
    const std::size_t holes = items_.size() - count_;
    // With 10 slots, 4 holes are left alone (8 < 10) and 5 are closed up.
    if (holes == 0 || holes * 2 < items_.size()) {
        return;
    }
    std::size_t next = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]) {
            // Set before the move, which leaves items_[i] null.
            items_[i]->rootSlot_ = static_cast<std::uint32_t>(next);
            if (i != next) {
                items_[next] = std::move(items_[i]);
            }
            ++next;
        }
    }
    items_.resize(next);
}

}  // namespace gf
