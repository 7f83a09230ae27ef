// The sound requests' events (SoundCue.h).
#include "battle/SoundCue.h"

namespace gf {

RunEvent<const std::string&, double> SoundCue::wanted;
RunEvent<const char*, int, bool&> SoundCue::switched;

}  // namespace gf
