// The coroutine library types under their standard names. Emscripten 3.1.6's libc++ (13) has
// only <experimental/coroutine>, which its clang (14) drives under -std=c++20; everywhere else
// this is plain <coroutine>.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
