// The headless back end's services and their driver commands (filled in as the services land).
#include "platform/headless/HeadlessServices.h"

#include "host/Host.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/headless/ServiceCommands.h"

namespace gf {

void installHeadlessServices(Host& host) {
    installBuiltinHeadlessServices(host);
}

void addServiceCommands(HeadlessDriver& driver) {
    addBuiltinServiceCommands(driver);
}

}  // namespace gf
