// host/builtins/: the top of host/, the one place that knows every built-in component type and
// service and registers them on a new host.
//
// Registers the component types of the engine's own services (cameras, colliders, audio, UI
// widgets...) with the type registry, so scene files can name them, and installs the services
// themselves in a host.
#pragma once

namespace gf {

class Host;
class TypeRegistry;

void registerBuiltins(TypeRegistry& types);

// Registers the built-in types (if not yet registered) and adds every built-in service the host
// does not have yet: the preference store (on the host's prefsPath), the input state, the scene
// loader, asset cache, 3D physics, 2D physics, audio (recording back end), UI, GUI (recording
// GUI) and the effect stepper. Whoever makes a host calls it first (the app, the back ends'
// drivers, the tools and test fixtures). Safe to call more than once.
void installBuiltinServices(Host& host);

}  // namespace gf
