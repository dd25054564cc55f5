#pragma once

namespace kit {

// In debug builds, stops the program with a message naming the call when it is made off the
// main thread (views, pages and the application are the main thread's alone); nothing in
// release builds.
#ifndef NDEBUG
void checkMainThread(const char* call);
#define KIT_ASSERT_MAIN_THREAD() ::kit::checkMainThread(__PRETTY_FUNCTION__)
#else
#define KIT_ASSERT_MAIN_THREAD() ((void)0)
#endif

} // namespace kit
