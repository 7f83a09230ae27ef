// Panel fields as scene files give them.
#include "host/ui/Panel.h"

namespace gf {

void Panel::declare(TypeDecl<Panel>& d) {
    d.field("color", &Panel::color);
}

}  // namespace gf
