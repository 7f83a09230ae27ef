// Panel: a filled rectangle (the background of a group of widgets).
#pragma once

#include "host/Component.h"
#include "host/TypeRegistry.h"
#include "host/Types.h"

namespace gf {

class Panel : public Component {
  public:
    static void declare(TypeDecl<Panel>& d);

    Color color{1.0f, 1.0f, 1.0f, 0.4f};
};

}  // namespace gf
