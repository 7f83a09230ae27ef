// HandleMover: a UI tween that slides its entity back and forth between `from` and `to` at `speed`
// units per second (the meter handle). An entity with a RectTransform moves its anchoredPosition
// (pixels); any other entity its local x, y. It starts at `from`; stop() holds it where it is.
#pragma once

#include "host/core/Component.h"
#include "host/core/TypeRegistry.h"
#include "host/core/Types.h"

namespace gf {

class HandleMover : public Component {
  public:
    static void declare(TypeDecl<HandleMover>& d);

    Vec2 from{0.0f};
    Vec2 to{0.0f};
    float speed = 100.0f;
    bool moving = true;

    void onStart() override;
    void onUpdate() override;
    void stop() { moving = false; }
    void play() { moving = true; }

    // The point at `travelled` units along the back-and-forth path (for tests and the start).
    Vec2 pointAt(float travelled) const;

  private:
    void place(Vec2 p);
    float travelled_ = 0.0f;  // kept below one full round trip
};

}  // namespace gf
