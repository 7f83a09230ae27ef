// Registers every game component type (all game folders) with the type registry, and connects
// the upper folders' listeners to the lower folders' events for a run.
#pragma once

namespace gf {

class Host;
class TypeRegistry;

void registerGameTypes(TypeRegistry& types);
// Once per run, before its first scene: board, then flow, then presentation (the order in which
// an event reaches them).
void connectGameEvents(Host& host);

}  // namespace gf
