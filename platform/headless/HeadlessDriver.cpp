// The headless back end's services: the built-ins as they come, whose audio and GUI record.
#include "platform/headless/HeadlessDriver.h"

#include "host/builtins/Builtins.h"

namespace gf {

void installBuiltinHeadlessServices(Host& host) {
    installBuiltinServices(host);
}

}  // namespace gf
