// The coroutine library types under one name for both compilers the game is built with: C++20's
// <coroutine>, or <experimental/coroutine> where the standard library has only that (libc++ 13,
// which the web build's emscripten brings).
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace gf::co {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace gf::co
#else
#include <experimental/coroutine>
namespace gf::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace gf::co
#endif
