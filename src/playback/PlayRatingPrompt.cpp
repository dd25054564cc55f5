/*
 * Decides how the play page is left and, when needed, shows a rating alert first. wayOut() picks
 * between returning to the opener, popping one page, or asking first, and leave() acts on that
 * choice. The page's alert delegate later passes the tapped index to answerAndLeave(), which
 * applies the answer through answer() and then pops. m_alert keeps the shown alert alive and
 * readable through alert().
 */
#include "src/playback/PlayRatingPrompt.h"

#include "kit/base/UserDefaults.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "src/store/AppDefaults.h"

namespace {

// Button indices as answer() reads them: 0 for the "去评价" button, then the other two buttons in the
// order show() lists them.
enum RatingAnswer { GoRate = 0, NeverAgain = 1, Refuse = 2 };

} // namespace

// Returning to the opener needs both flags. Otherwise the prompt is shown only when CommentUrl is
// a non-empty string and isEvaluation() reads exactly "0"; any other value goes straight back.
PlayRatingPrompt::WayOut PlayRatingPrompt::wayOut(bool mayReturnToOpener, bool openedForRating)
{
    if (mayReturnToOpener && openedForRating)
        return WayOut::ToOpener;
    const kit::Value address = kit::UserDefaults::standard().value(DefaultsKey::CommentUrl);
    if (const std::string* text = address.asString(); !text || text->empty())
        return WayOut::Back;
    return AppDefaults::isEvaluation() == "0" ? WayOut::AskFirst : WayOut::Back;
}

void PlayRatingPrompt::leave(const std::shared_ptr<kit::NavigationController>& navigation,
    const std::shared_ptr<kit::ViewController>& opener, bool mayReturnToOpener, bool openedForRating,
    const std::weak_ptr<kit::AlertViewDelegate>& delegate)
{
    switch (wayOut(mayReturnToOpener, openedForRating)) {
    case WayOut::ToOpener:
        // With no navigation controller or no opener, the page stays where it is.
        if (navigation && opener)
            navigation->popToViewController(*opener, true);
        break;
    case WayOut::Back:
        if (navigation)
            navigation->popViewController(true);
        break;
    case WayOut::AskFirst:
        show(delegate);
        break;
    }
}

void PlayRatingPrompt::show(const std::weak_ptr<kit::AlertViewDelegate>& delegate)
{
    m_alert = kit::AlertView::make("提示", "您的鼓励就是我们的动力，给点评价吧！我们一定会做的更好的！", "去评价",
        { "不再提醒", "残忍拒绝" });
    // "去评价" stands in the cancel button's place; the back key declines as "残忍拒绝" does.
    m_alert->setBackButtonIndex(Refuse);
    m_alert->setDelegate(delegate);
    m_alert->show();
}

std::optional<bool> PlayRatingPrompt::answer(int index, bool offline)
{
    switch (index) {
    case GoRate:
        // The rating page opens outside the app, through kit's URL opener only; "isEvaluation" stays
        // "0", so the next departure asks again.
        kit::Application::shared().openURL(kit::UserDefaults::standard().stringValue(DefaultsKey::CommentUrl));
        // The returned value says whether the pop is animated: for this button it follows offline,
        // while the other two buttons always animate.
        return offline;
    case NeverAgain:
        // Stores the refusal through AppDefaults; wayOut() asks only while isEvaluation() reads
        // "0".
        AppDefaults::setIsEvaluation(true);
        return true;
    case Refuse:
        return true;
    default:
        return std::nullopt;
    }
}

void PlayRatingPrompt::answerAndLeave(int index, bool offline,
    const std::shared_ptr<kit::NavigationController>& navigation)
{
    // An index that is not a button gives no value, and a null navigation controller skips the
    // pop; in either case the page stays.
    if (auto animated = answer(index, offline); animated && navigation)
        navigation->popViewController(*animated);
}
