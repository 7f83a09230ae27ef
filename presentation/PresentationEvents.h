// What the presentation hears from the folders below it: named sounds and the sound switches,
// a hit's flash or a fall's sparks, the build phase's target arrows, a merge's pop-in and
// sparks, the taps on the player's hand (lift, merge, win), the win's pop and burst, and the
// outcome's beat. Connected once per run, by whoever sets the run up, after the flow's listeners.
#pragma once

namespace gf {

class Host;

void connectPresentationEvents(Host& host);

}  // namespace gf
