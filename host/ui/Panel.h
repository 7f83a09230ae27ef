// Panel: a filled rectangle (the background of a group of widgets).
#pragma once

#include "host/core/Component.h"
#include "host/core/TypeRegistry.h"
#include "host/core/Types.h"

namespace gf {

class Panel : public Component {
  public:
    static void declare(TypeDecl<Panel>& d);

    Color color{1.0f, 1.0f, 1.0f, 0.4f};
};

}  // namespace gf
