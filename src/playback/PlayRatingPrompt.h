#pragma once

#include <memory>
#include <optional>

namespace kit {
class AlertView;
class AlertViewDelegate;
class NavigationController;
class ViewController;
} // namespace kit

// Where the play page goes when it is left, and the rating prompt that may stand before it: back to
// the rate-the-app page that opened it, or back one page, first asking for a rating while the
// defaults hold a rating address and the user has not declined for good. The page answers the
// alert. Owned by the page; main thread only.
class PlayRatingPrompt {
public:
    // Goes the way out on `navigation`: back to `opener`, back one page, or first the prompt,
    // answering `delegate`.
    void leave(const std::shared_ptr<kit::NavigationController>& navigation,
        const std::shared_ptr<kit::ViewController>& opener, bool mayReturnToOpener, bool openedForRating,
        const std::weak_ptr<kit::AlertViewDelegate>& delegate);
    // Acts on the alert's button at `index`, then goes back one page on `navigation`.
    static void answerAndLeave(int index, bool offline, const std::shared_ptr<kit::NavigationController>& navigation);

    const std::shared_ptr<kit::AlertView>& alert() const { return m_alert; }

private:
    enum class WayOut { ToOpener, Back, AskFirst };

    // `mayReturnToOpener`: a departure that may go back to the rate-the-app page that opened the
    // page (`openedForRating`).
    static WayOut wayOut(bool mayReturnToOpener, bool openedForRating);
    void show(const std::weak_ptr<kit::AlertViewDelegate>& delegate);
    // Acts on the alert's button at `index` and says whether going back is animated; nothing for an
    // index that is no button.
    static std::optional<bool> answer(int index, bool offline);

    std::shared_ptr<kit::AlertView> m_alert;
};
