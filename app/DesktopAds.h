// The simulated ad network's banners and full-screen ads as desktop screen overlays.
#pragma once

#include <memory>

namespace gf {

class Host;
class OverlaySource;

// The host's simulated ad network as an overlay source, or nullptr when the run has none.
std::unique_ptr<OverlaySource> adOverlaySource(Host& host);

}  // namespace gf
