// The headless back end's services and their driver commands (filled in as the services land).
#include "platform/headless/HeadlessServices.h"

#include "host/Host.h"
#include "platform/headless/HeadlessDriver.h"

namespace gf {

void installHeadlessServices(Host& /*host*/) {}

void addServiceCommands(HeadlessDriver& /*driver*/) {}

}  // namespace gf
