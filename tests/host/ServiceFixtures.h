// A host with every built-in service installed, on the host fixtures folder, and small helpers
// for building entities with components in code.
#pragma once

#include <string>
#include <utility>

#include "HostFixtures.h"
#include "host/builtins/Builtins.h"
#include "host/core/Entity.h"
#include "host/core/Host.h"

namespace gf::test {

class ServiceHost {
  public:
    explicit ServiceHost(HostConfig config = fixtureConfig()) : host(std::move(config)) {
        installBuiltinServices(host);
        registerFixtureTypes(host.types());
    }

    Entity& make(const std::string& name, Vec3 position = Vec3(0.0f), Entity* parent = nullptr) {
        Entity& e = host.createEntity(name, parent);
        e.setPosition(position);
        return e;
    }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            host.step(dt);
        }
    }

    Host host;
};

}  // namespace gf::test
