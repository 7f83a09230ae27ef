// What the headless back end adds to a run: its services (recording audio, recording GUI, null
// renderer) and the driver commands and dump sections that go with them (press, gui; audio, gui).
#pragma once

namespace gf {

class Host;
class HeadlessDriver;

// Adds the headless back end's services to a fresh host, before any scene is loaded.
void installHeadlessServices(Host& host);
// Adds the commands and dump sections that need those services, and the screen projection of
// the `pointer` command's `entity`.
void addServiceCommands(HeadlessDriver& driver);

}  // namespace gf
