/*
 * Test doubles for the media player: a surface of fixed size that counts presented frames and
 * clears and keeps the last one, and a delegate that logs each callback by name and runs a
 * reaction a test sets. Both keep their state in public fields for tests to set and inspect.
 */
#pragma once

#include "kit/media/MediaPlayer.h"
#include "kit/media/VideoSurface.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// A carrier that keeps what it is shown.
class FakeSurface : public kit::VideoSurface {
public:
    FakeSurface(int width, int height)
        : width(width)
        , height(height)
    {
    }

    int pixelWidth() const override { return width; }
    int pixelHeight() const override { return height; }
    bool takesPlanes() const override { return planes; }
    bool scalesPlanes() const override { return scales; }
    void presentFrame(std::shared_ptr<const kit::VideoFrame> frame) override
    {
        // A null frame counts as a clear; either way it replaces last, so a clear drops the held
        // frame.
        if (frame)
            ++frames;
        else
            ++clears;
        last = std::move(frame);
    }

    int width { 0 };
    int height { 0 };
    bool planes { false };
    bool scales { true };
    int frames { 0 };
    int clears { 0 };
    std::shared_ptr<const kit::VideoFrame> last;
};

// Writes down every event by name ("prepared", "buffering-update", ...) and runs the reaction
// a test installs for it, as a page would.
class RecordingDelegate : public kit::MediaPlayerDelegate {
public:
    using Reaction = std::function<void(kit::MediaPlayer&)>;

    void mediaPlayerDidPrepare(kit::MediaPlayer& player) override { record("prepared", onPrepared, player); }
    void mediaPlayerPlaybackComplete(kit::MediaPlayer& player) override { record("complete", onComplete, player); }
    void mediaPlayerError(kit::MediaPlayer& player, const std::string& message) override
    {
        // Only the latest message is kept, stored before the reaction runs.
        errorMessage = message;
        record("error", onError, player);
    }
    void mediaPlayerSetupPreference(kit::MediaPlayer& player) override { record("setup", nullptr, player); }
    void mediaPlayerBufferingStart(kit::MediaPlayer& player) override
    {
        // Each start opens a new run; an update before any start is still logged as an event, but
        // its percent is dropped.
        runs.emplace_back();
        record("buffering-start", onBufferingStart, player);
    }
    void mediaPlayerBufferingUpdate(kit::MediaPlayer& player, int percent) override
    {
        if (!runs.empty())
            runs.back().push_back(percent);
        record("buffering-update", nullptr, player);
    }
    void mediaPlayerBufferingEnd(kit::MediaPlayer& player) override { record("buffering-end", onBufferingEnd, player); }

    int count(const std::string& name) const
    {
        return static_cast<int>(std::count(events.begin(), events.end(), name));
    }
    bool has(const std::string& name) const { return count(name) > 0; }

    std::vector<std::string> events;
    // The progress figures of each buffering run.
    std::vector<std::vector<int>> runs;
    std::string errorMessage;
    Reaction onPrepared;
    Reaction onComplete;
    Reaction onError;
    Reaction onBufferingStart;
    Reaction onBufferingEnd;

private:
    // The name is logged before the reaction runs, so events caused by the reaction come after it.
    void record(const char* name, const Reaction& reaction, kit::MediaPlayer& player)
    {
        events.emplace_back(name);
        if (reaction)
            reaction(player);
    }
};
