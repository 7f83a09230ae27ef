// What the game flow hears from the battle below it: the level's outcome starts the level UI's
// win or loss sequence, the last granted fighter placed takes the add button away, and a merge
// that makes a kind for the first time shows the "New robot!" card.
// Connected once per run, by whoever sets the run up (after the board's listeners: a level
// decided in a frame reaches the level UI before the presentation).
#pragma once

namespace gf {

class Host;

void connectFlowEvents(Host& host);

}  // namespace gf
