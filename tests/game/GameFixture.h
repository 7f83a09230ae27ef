// Base fixture of the game's behaviour tests: a fresh Host on the game's assets with preferences
// in memory and every component type registered, plus helpers to load scenes and run frames.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "TestPaths.h"
#include "ads/AdsTypes.h"
#include "battle/BattleTypes.h"
#include "board/BoardEvents.h"
#include "board/BoardTypes.h"
#include "flow/FlowEvents.h"
#include "flow/FlowTypes.h"
#include "host/builtins/Builtins.h"
#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "presentation/PresentationEvents.h"
#include "presentation/PresentationTypes.h"

namespace gf::test {

inline HostConfig gameHostConfig() {
    HostConfig config;
    config.assetsDir = sourceDir() + "/assets";
    config.prefsPath = "";  // in memory
    config.logToStderr = false;
    return config;
}

class GameFixture : public ::testing::Test {
  protected:
    explicit GameFixture(HostConfig config = gameHostConfig()) : host_(std::move(config)) {
        // The built-in types and services first, as the app installs them; then the game's types.
        installBuiltinServices(host_);
        TypeRegistry& types = host_.types();
        registerBoardTypes(types);
        registerBattleTypes(types);
        registerFlowTypes(types);
        registerPresentationTypes(types);
        registerAdsTypes(types);
        connectBoardEvents(host_);
        connectFlowEvents(host_);
        connectPresentationEvents(host_);
    }

    Host& host() { return host_; }

    // A scene file below the assets folder ("scenes/01_level.json") or an absolute path.
    bool loadScene(const std::string& file, int index = 1) {
        std::filesystem::path path(file);
        if (path.is_relative()) {
            path = std::filesystem::path(host_.config().assetsDir) / path;
        }
        return host_.loadSceneFile(path.string(), index);
    }
    // A scene given as JSON ({"entities": [...]}), written out to a scratch file first.
    bool loadSceneJson(const nlohmann::json& scene, int index = 1) {
        static std::atomic<int> counter{0};
        auto path = std::filesystem::temp_directory_path() /
                    ("gearfuse_scene_" + std::to_string(::getpid()) + "_" +
                     std::to_string(counter++) + ".json");
        {
            std::ofstream out(path);
            out << scene.dump(2);
        }
        bool ok = host_.loadSceneFile(path.string(), index);
        std::filesystem::remove(path);
        return ok;
    }
    bool loadSceneJson(const std::string& text, int index = 1) {
        return loadSceneJson(nlohmann::json::parse(text), index);
    }

    void frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) {
            host_.step(dt);
        }
    }
    // Runs frames of `dt` until at least `seconds` of simulated time have passed.
    void seconds(double seconds, float dt = 1.0f / 60.0f) {
        const double until = host_.time() + seconds - 1e-9;
        while (host_.time() < until) {
            host_.step(dt);
        }
    }

    Entity* find(const std::string& name, int occurrence = 0) {
        return host_.find(name, occurrence);
    }
    template <class T>
    T* component(const std::string& entityName, int occurrence = 0) {
        Entity* e = find(entityName, occurrence);
        return e != nullptr ? e->getComponent<T>() : nullptr;
    }

  private:
    Host host_;
};

}  // namespace gf::test
