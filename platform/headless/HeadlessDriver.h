// The headless back end: the built-in services with their recording back ends (audio, GUI), and
// the script driver on the engine's own input queue and frame step (its default seam).
#pragma once

#include "platform/script/ScriptDriver.h"

namespace gf {

class Host;

// A headless run drives the game with the script driver as it comes, with no seam of its own.
using HeadlessDriver = ScriptDriver;

// The built-in services with their headless back ends (recording audio, recording GUI).
void installBuiltinHeadlessServices(Host& host);

}  // namespace gf
