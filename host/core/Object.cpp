// Object: unregisters from its table on destruction so references to it read as none.
#include "host/core/Object.h"

#include "host/core/ObjectTable.h"

namespace gf {

Object::~Object() {
    if (table_ != nullptr) {
        table_->remove(*this);
    }
}

}  // namespace gf
