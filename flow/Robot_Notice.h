// A short message on a Text of the same entity that clears itself after a while ("No ad
// available right now" under the bonus button), timed on the frame clock.
#pragma once

#include <string>

#include "host/core/Component.h"
#include "host/core/TypeRegistry.h"

namespace gf {

class Robot_Notice : public Component {
  public:
    static void declare(TypeDecl<Robot_Notice>& d);

    float seconds = 2.0f;  // how long a message stays

    void show(const std::string& message);
    bool showing() const { return left_ > 0.0f; }

    void onUpdate() override;

  private:
    void setText(const std::string& text);

    float left_ = 0.0f;
};

}  // namespace gf
