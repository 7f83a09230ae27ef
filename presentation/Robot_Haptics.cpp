// Haptic pulses: the sound switch, then the platform's haptics if it has any.
#include "presentation/Robot_Haptics.h"

#include "host/core/Host.h"
#include "host/input/Haptics.h"
#include "host/prefs/PreferenceStore.h"
#include "presentation/Robot_AudioManager.h"

namespace gf {

void Robot_Haptics::Pulse(Host& host, int milliseconds) {
    if (milliseconds <= 0 || host.prefs().getInt(Robot_AudioManager::kSoundKey, 1) == 0) {
        return;
    }
    if (Haptics* haptics = host.service<Haptics>()) {
        haptics->vibrate(milliseconds);
    }
}

}  // namespace gf
