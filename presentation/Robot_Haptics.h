// The game's taps on the player's hand: a short pulse on a lift, a merge, a hit the boss takes and
// a win, through the platform's haptics (none in a window). Off with the sound switch, as the
// player expects a silenced game to keep still too.
#pragma once

namespace gf {

class Host;

class Robot_Haptics {
  public:
    static constexpr int kLift = 12;
    static constexpr int kMerge = 30;
    static constexpr int kBossHit = 18;
    static constexpr int kWin = 60;

    static void Pulse(Host& host, int milliseconds);
};

}  // namespace gf
