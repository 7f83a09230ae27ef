// The driver's commands for recorded games (docs/DRIVER.md, "Replays"): `replay`, the header
// line; `saw`, a check of the state the recording saw; and `resize` and `key` as a window's
// recording has them (the window's own script commands replace these two).
#pragma once

namespace gf {

class ScriptDriver;

void addReplayCommands(ScriptDriver& driver);

}  // namespace gf
