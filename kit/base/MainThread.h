#pragma once

namespace kit {

// In debug builds, stop the program with a message naming the call when it is made on the wrong
// thread; nothing in release builds.
// KIT_ASSERT_MAIN_THREAD: the call is the main thread's alone (views, pages, the application,
// the player and the other objects that live on the run loop).
// KIT_ASSERT_NOT_MAIN_THREAD: the call may block (decoding a picture), so the main thread hands it
// to a background queue instead.
#ifndef NDEBUG
void checkMainThread(const char* call);
void checkNotMainThread(const char* call);
#define KIT_ASSERT_MAIN_THREAD() ::kit::checkMainThread(__PRETTY_FUNCTION__)
#define KIT_ASSERT_NOT_MAIN_THREAD() ::kit::checkNotMainThread(__PRETTY_FUNCTION__)
#else
#define KIT_ASSERT_MAIN_THREAD() ((void)0)
#define KIT_ASSERT_NOT_MAIN_THREAD() ((void)0)
#endif

} // namespace kit
