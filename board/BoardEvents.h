// What the board hears from the battle below it: a fighter that settles on a tile takes it, and
// a new fighter's placement asks the board for the first free tile. Connected once per run, by
// whoever sets the run up (after the types are registered, before a scene loads).
#pragma once

namespace gf {

class Host;

void connectBoardEvents(Host& host);

}  // namespace gf
