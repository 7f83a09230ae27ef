// What a game folder tells the folders above it, without knowing them: a list of listeners that
// the owner calls at once, in the order they were connected, exactly where it would otherwise
// have called the upper folder itself (same frame, same order, nothing queued).
//
// A folder connects its listeners when a run starts (its connect...Events function, called by
// whoever sets up the run), and the run's end disconnects every listener, so the next run starts
// with none. Listeners hold no component: they look their target up when called (a class-wide
// slot, or an entity among the arguments), so a destroyed component is never called.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace gf {

class Host;

namespace detail {
// Runs `clear` when the run of `host` ends (once per key, like Host::onTeardown).
void atRunEnd(Host& host, const void* key, std::function<void()> clear);
}  // namespace detail

template <class... Args>
class RunEvent {
  public:
    using Listener = std::function<void(Args...)>;

    // Listens for the rest of the run of `host`.
    void connect(Host& host, Listener listener) {
        detail::atRunEnd(host, this, [this] { listeners_.clear(); });
        listeners_.push_back(std::move(listener));
    }

    void fire(Args... args) const {
        for (const Listener& listener : listeners_) {
            listener(args...);
        }
    }

    bool empty() const { return listeners_.empty(); }

  private:
    std::vector<Listener> listeners_;
};

}  // namespace gf
