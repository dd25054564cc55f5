#pragma once

#include "kit/ui/ViewController.h"
#include "src/model/KSBVideoInfoModel.h"

#include <memory>

// How the home page and a more list open a video: a video the server marks with "Share" "1"
// opens the rate-the-app page instead of the play page while a rating address is published and
// the user has not yet gone to rate ("isEvaluation" "0", stored as "0" when absent). "Share"
// is read by its text form (the number 1 is "1"); missing, empty or "0" opens the play page, and
// any other value opens nothing. Every other opener pushes the play page directly.
class RateTheAppGate {
public:
    RateTheAppGate() = delete;

    enum class Opened { PlayPage, RatePage, Nothing };

    // Pushes, animated onto the opener's navigation controller, the play page for the video or the
    // rate-the-app page that returns to `opener`; answers which (Nothing without a navigation
    // controller).
    static Opened open(const std::shared_ptr<KSBVideoInfoModel>& video,
        const std::shared_ptr<kit::ViewController>& opener);
    // The road of every other opener: the play page for the video, pushed animated onto the
    // opener's navigation controller; false without one.
    static bool openDirectly(const std::shared_ptr<KSBVideoInfoModel>& video,
        const std::shared_ptr<kit::ViewController>& opener);
    // Which page the video's road leads to now; stores "isEvaluation" "0" on the way when absent.
    static Opened decide(const KSBVideoInfoModel& video);
};
