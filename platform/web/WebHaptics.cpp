// Web haptics: one call into the page's library (library_gearfuse.js).
#include "platform/web/WebHaptics.h"

#include <algorithm>

extern "C" {
void gearfuse_vibrate(int milliseconds);
}

namespace gf {

void WebHaptics::vibrate(int milliseconds) {
    // A pulse is a tap on the hand, never a buzz: the game asks for short ones only.
    gearfuse_vibrate(std::clamp(milliseconds, 1, 200));
}

}  // namespace gf
