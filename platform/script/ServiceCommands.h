// The driver commands and dump sections of the engine's built-in services: `press` (a UI
// button by entity name), `gui` (an immediate-mode button by label), the screen projection
// behind `pointer`'s `entity`, and the `audio` and `gui` sections of the dump.
#pragma once

namespace gf {

class ScriptDriver;

void addBuiltinServiceCommands(ScriptDriver& driver);

}  // namespace gf
