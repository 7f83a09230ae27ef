// The core commands of the scripted driver; the driver's constructor adds them.
#pragma once

namespace gf {

class HeadlessDriver;

// frames, seconds, pointer, axis, call, pref, dump and expect, as the driver's format describes.
void addCoreCommands(HeadlessDriver& driver);

}  // namespace gf
