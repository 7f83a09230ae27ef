// A demonstration of the advertising facade for an ad test panel: each operation is meant for a
// button. It has no fields.
#pragma once

#include "host/core/Component.h"
#include "host/core/TypeRegistry.h"

namespace gf {

class Log;

class DemoCalling : public Component {
  public:
    static void declare(TypeDecl<DemoCalling>& d);

    void ShowBanner();
    void HideBanner();
    void ShowInterstitial();
    void ShowRewardBasedVideo();
    void CompletedMethod();

  private:
    static void writeCompleted(Log& log);
};

}  // namespace gf
