#pragma once

#include <functional>

namespace kit {

// The objects that live once per process (the run loop, the settings, the application, the
// services, ...) each say here, as they are made, how they go back to their start. Tests call
// resetAll() between cases, so that no case sees what the one before it left, whatever its program
// links and whichever of these objects it made; the app itself never calls it.
class ProcessState {
public:
    // resetAll() runs the stages in this order, and within a stage the objects in the order they
    // were made.
    enum class Stage {
        // Objects that hand work to other threads stop it (the image loader, the media player).
        StopWork,
        // The background queues finish what they were given.
        DrainQueues,
        // Writes that work on those queues may have started reach their files.
        FinishWrites,
        // The main run loop drops what was posted to it and its timers, back on the real clock.
        MainLoop,
        // The objects of the main thread: application, screen, animator, services, ...
        Objects,
        // What is read from the home folder: settings and user defaults.
        Stored,
    };

    static void onReset(Stage stage, std::function<void()> reset);

    // `object`, with its `reset` registered for `stage`: what a singleton's static is made with.
    template<typename T>
    static T& track(T& object, Stage stage, void (T::*reset)())
    {
        onReset(stage, [&object, reset] { (object.*reset)(); });
        return object;
    }

    // Resets every object registered so far, on the main thread.
    static void resetAll();
};

} // namespace kit
