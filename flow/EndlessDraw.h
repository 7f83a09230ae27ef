// Which level scene a level number past the fourteenth plays: a draw from a seed that each
// install makes once and keeps with its progress, so installs differ from one another while one
// install's draws stay put between launches.
#pragma once

#include <cstdint>

namespace gf {

class Host;

class EndlessDraw {
  public:
    static constexpr const char* kSeedKey = "levelseed";

    // A level scene, 1..14, for the level number `levelnum`. Stores a new seed (the host's
    // freshSeed) in the caller's save when the store holds none yet.
    static int levelFor(Host& host, int levelnum);
    // The draw itself: the same seed and level number always give the same scene.
    static int draw(std::uint32_t seed, int levelnum);
};

}  // namespace gf
