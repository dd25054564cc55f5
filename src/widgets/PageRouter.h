#pragma once

#include "kit/base/Value.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace kit {
class ViewController;
}
class KSBVideoInfoModel;

// The pages a page opens only to open them (the play page, the shell's own pages and the drawer):
// the shell builds them, so a page asks it rather than including them, and the app's folders
// include one another one way only, the shell above the pages. Main thread only.
class PageRouter {
public:
    virtual ~PageRouter() = default;

    // Where the play page picks a watched video up again: the episode's 0-based place, the
    // position in milliseconds, and the poster kept with the history record, if any.
    struct Resume {
        std::int64_t episode { 0 };
        std::int64_t milliseconds { 0 };
        std::optional<kit::Data> poster;
    };

    // The play page for `video`, pushed (animated) onto the navigation controller of `opener`;
    // nothing when the opener has none.
    virtual void openPlayPage(std::shared_ptr<KSBVideoInfoModel> video, std::shared_ptr<kit::ViewController> opener)
        = 0;
    // The same, from the watch history: the page starts at `resume`.
    virtual void resumePlayPage(std::shared_ptr<KSBVideoInfoModel> video, Resume resume,
        std::shared_ptr<kit::ViewController> opener)
        = 0;

    // Slides the drawer's left page (the personal page) open over the tab bar, animated.
    virtual void showLeftPage() = 0;
    // A page opened from the drawer's left page: the drawer slides shut and, at once, the selected
    // tab pushes `page` (its navigation controller animates every push).
    virtual void pushFromLeftPage(std::shared_ptr<kit::ViewController> page) = 0;
    // The rate-the-app page for `video`, pushed (animated) onto the navigation controller of
    // `opener`, which the play page opened after the rating returns to; nothing when the opener has
    // none.
    virtual void openRatePage(std::shared_ptr<KSBVideoInfoModel> video, std::shared_ptr<kit::ViewController> opener)
        = 0;
};
