// Timed sequences as C++20 coroutines. A component operation returns a Sequence and
// `co_await wait(seconds)` inside it; Component::startSequence runs it up to its first wait and the
// Scheduler resumes it in frame step 5 of the first frame whose time reaches the wake time. When
// its owner is destroyed the coroutine frame is destroyed without being resumed.
#pragma once

#include <exception>
#include <utility>

#include "host/core/CoroutineSupport.h"

namespace gf {

class Sequence {
  public:
    struct promise_type {
        float pendingWait = 0.0f;  // seconds asked for by the last co_await wait(...)
        Sequence get_return_object() {
            return Sequence(co::coroutine_handle<promise_type>::from_promise(*this));
        }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = co::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

  private:
    void reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_{};
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept { h.promise().pendingWait = seconds; }
    void await_resume() const noexcept {}
};

inline WaitSeconds wait(float seconds) {
    return WaitSeconds{seconds};
}

}  // namespace gf
