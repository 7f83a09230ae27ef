// Type ids and base chains of entities and components.
#include "host/core/ObjectType.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace gf::detail {

// Assigns type ids from an atomic counter and builds each type by copying its parent's chain and
// adding the class itself at the end.
std::uint32_t nextObjectTypeId() {
    static std::atomic<std::uint32_t> next{0};
    return next++;
}

ObjectType makeObjectType(const ObjectType* self, const ObjectType* parent, bool updates,
                          bool drawsGui) {
    ObjectType t;
    t.id = nextObjectTypeId();
    if (parent != nullptr) {
        // Depths 0 to 7 fit; a child of a depth 7 parent would write past the chain.
        if (parent->depth + 1 >= ObjectType::kMaxDepth) {
            std::fputs("gearfuse: a component class derives too deeply for its type chain\n",
                       stderr);
            std::abort();
        }
        t.depth = parent->depth + 1;
        t.chain = parent->chain;
    }
    // isA compares addresses, so this must be the final storage, not the local `t`.
    t.chain[t.depth] = self;
    t.updates = updates;
    t.drawsGui = drawsGui;
    return t;
}

}  // namespace gf::detail
