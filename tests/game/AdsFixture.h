// Fixture of the advertising tests: the game fixture with the simulated ad network installed in
// manual mode, so each test decides when every load completes or fails and on which thread the
// notification comes; plus a log capture and helpers to place a facade and to make wrappers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "ads/AdManager.h"
#include "host/core/Log.h"
#include "platform/adsim/AdSimService.h"

namespace gf::test {

inline AdSimConfig manualAds(AdThread thread = AdThread::Main) {
    AdSimConfig config;
    config.mode = AdSimMode::Manual;
    config.notificationThread = thread;
    return config;
}

class AdsFixture : public GameFixture {
  public:
    AdsFixture() : sim_(installAdSimulator(host(), manualAds())), log_(host().log()) {}

    AdSimulator& sim() { return sim_; }
    // Waits until every notification sent to the worker has been handled there.
    void settle() { sim_.waitIdle(); }
    std::vector<std::string> takeLog() { return log_.take(); }
    bool logged(const std::string& line) const {
        for (const auto& l : log_.lines()) {
            if (l == line) {
                return true;
            }
        }
        return false;
    }
    int countLogged(const std::string& line) const {
        int n = 0;
        for (const auto& l : log_.lines()) {
            n += l == line ? 1 : 0;
        }
        return n;
    }

    // A facade on a fresh entity, with its settings applied before it is created.
    AdManager& facade(const std::function<void(AdManager&)>& settings,
                      const std::string& name = "AdManager") {
        Entity& e = host().createEntity(name);
        e.setActive(false);
        auto& manager = e.addComponent<AdManager>();
        settings(manager);
        e.setActive(true);
        return manager;
    }

    // A wrapper as the facade makes one: constructed, given the run and its identifier.
    template <class W>
    std::unique_ptr<W> wrapper(const std::string& id) {
        auto w = std::make_unique<W>();
        if constexpr (std::is_base_of_v<Component, W>) {
            w->adoptDetached(host());
        } else {
            w->adoptHost(host());
        }
        w->SetAdvertisementIDTo(id);
        return w;
    }

    // Completes every pending load (oldest first); returns how many there were.
    int completeAll() {
        int n = 0;
        while (sim_.completeLoad()) {
            ++n;
        }
        settle();
        return n;
    }

    // Runs frames until a load of `unit` is pending; the time that took, or -1 after `limit`.
    double untilPending(const std::string& unit, double limit) {
        const double start = host().time();
        while (sim_.pendingLoads(unit) == 0) {
            if (host().time() - start > limit) {
                return -1.0;
            }
            frames(1);
            settle();
        }
        return host().time() - start;
    }

  private:
    AdSimulator& sim_;
    LogCapture log_;
};

}  // namespace gf::test
