// The endless levels' draw from the install's seed; see EndlessDraw.h.
#include "flow/EndlessDraw.h"

#include <cstdint>

#include "flow/LevelProgress.h"
#include "host/core/Host.h"
#include "host/prefs/PreferenceStore.h"

namespace gf {

namespace {

// SplitMix64's finaliser: every bit of the seed and of the level number reaches every bit out.
std::uint64_t mix(std::uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

int EndlessDraw::draw(std::uint32_t seed, int levelnum) {
    const std::uint64_t key =
        (static_cast<std::uint64_t>(seed) << 32) | static_cast<std::uint32_t>(levelnum);
    return 1 + static_cast<int>(mix(key) % LevelProgress::kLevels);
}

int EndlessDraw::levelFor(Host& host, int levelnum) {
    PreferenceStore& prefs = host.prefs();
    if (!prefs.hasKey(kSeedKey)) {
        // Kept as the 32-bit integer the store holds; read back as the same bits.
        prefs.setInt(kSeedKey, static_cast<std::int32_t>(host.freshSeed()));
    }
    const auto seed = static_cast<std::uint32_t>(prefs.getInt(kSeedKey, 0));
    return draw(seed, levelnum);
}

}  // namespace gf
