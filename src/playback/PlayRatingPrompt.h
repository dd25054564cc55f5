#pragma once

#include <memory>
#include <optional>

namespace kit {
class AlertView;
class AlertViewDelegate;
}

// Where the play page goes when it is left, and the rating prompt that may stand before it: back to
// the rate-the-app page that opened it, or back one page, first asking for a rating while the
// defaults hold a rating address and the user has not declined for good. The page answers the
// alert and goes. Owned by the page; main thread only.
class PlayRatingPrompt {
public:
    enum class WayOut { ToOpener, Back, AskFirst };

    // `mayReturnToOpener`: a departure that may go back to the rate-the-app page that opened the
    // page (`openedForRating`).
    static WayOut wayOut(bool mayReturnToOpener, bool openedForRating);

    void show(const std::weak_ptr<kit::AlertViewDelegate>& delegate);
    // Acts on the alert's button at `index` and says whether going back is animated; nothing for an
    // index that is no button.
    static std::optional<bool> answer(int index, bool offline);

    const std::shared_ptr<kit::AlertView>& alert() const { return m_alert; }

private:
    std::shared_ptr<kit::AlertView> m_alert;
};
