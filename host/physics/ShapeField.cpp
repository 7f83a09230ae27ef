// The process-wide count of shape field assignments.
#include "host/physics/ShapeField.h"

#include <atomic>

namespace gf {

namespace {
std::atomic<std::uint64_t> edits{0};
}  // namespace

std::uint64_t shapeFieldEdits() {
    return edits.load(std::memory_order_relaxed);
}

void countShapeFieldEdit() {
    edits.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace gf
