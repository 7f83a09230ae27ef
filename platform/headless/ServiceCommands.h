// The driver commands and dump sections of the engine's built-in services: `press` (a UI
// button by entity name), `gui` (an immediate-mode button by label), the screen projection
// behind `pointer`'s `entity`, and the `audio` and `gui` sections of the dump.
#pragma once

namespace gf {

class Host;
class HeadlessDriver;

// The built-in services with their headless back ends (recording audio, recording GUI).
void installBuiltinHeadlessServices(Host& host);
void addBuiltinServiceCommands(HeadlessDriver& driver);

}  // namespace gf
