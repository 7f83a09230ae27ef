// Component types for the driver's tests: a counter with operations, and a probe of the pointer.
#pragma once

#include <string>

#include "host/core/Component.h"
#include "host/core/Host.h"
#include "host/core/TypeRegistry.h"

namespace gf::test {

class Counter : public Component {
  public:
    static void declare(TypeDecl<Counter>& d);
    void bump() { ++count; }
    void add(int n) { count += n; }
    void say(const std::string& text);
    void hide();
    void store(int n);

    int count = 0;
    float speed = 0.25f;
    Ref<Entity> buddy;
};

// Counts the frames in which the primary pointer went down and up; keeps where it was.
class PointerProbe : public Component {
  public:
    static void declare(TypeDecl<PointerProbe>& d);
    void onUpdate() override;

    int downs = 0;
    int ups = 0;
    int heldFrames = 0;
    Vec2 at{0.0f};
    float scroll = 0.0f;
};

void registerDriverFixtureTypes(TypeRegistry& types);

// A quiet host on the fixtures' assets, for the driver's tests.
HostConfig driverHostConfig();
// Gives `host` the built-in services and the fixture types, and loads the driver's scene (1).
void setUpDriverHost(Host& host);

}  // namespace gf::test
