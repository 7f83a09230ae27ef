// The core commands of the script driver; the driver's constructor adds them.
#pragma once

namespace gf {

class ScriptDriver;

// frames, seconds, pointer, axis, call, pref, dump and expect, as the driver's format describes.
void addCoreCommands(ScriptDriver& driver);

}  // namespace gf
