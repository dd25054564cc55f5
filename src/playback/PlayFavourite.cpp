/*
 * Keeps the page's favourite buttons in step with the server. ask shows the server's answer, and
 * toggle sends the opposite of the state the bar button's tag shows. Both pass the result to
 * Buttons::show, which sets the bar's tag and title and the full-screen button's image. Replies
 * hold only a weak reference to Buttons.
 */
#include "src/playback/PlayFavourite.h"

#include "kit/ui/Button.h"
#include "src/api/KSBNetInterface.h"
#include "src/model/KSBVideoInfoModel.h"
#include "src/store/KSBsharedManger.h"

void PlayFavourite::setButtons(std::shared_ptr<kit::Button> bar, std::shared_ptr<kit::Button> fullScreen)
{
    // Fills the shared Buttons in place, so replies already on their way update these new buttons
    // too.
    m_buttons->bar = std::move(bar);
    m_buttons->fullScreen = std::move(fullScreen);
}

void PlayFavourite::ask(const KSBVideoInfoModel& video)
{
    std::weak_ptr<Buttons> buttons = m_buttons;
    KSBNetInterface::startInterface().getIsCollectedWithUid(KSBsharedManger::startManger().Uid(),
        video.movieId().decimalText(), video.ThirdType().decimalText(), "1",
        [buttons](bool isSuccess, const kit::Value&, const std::optional<std::string>&) {
            if (auto shown = buttons.lock())
                shown->show(isSuccess);
        });
}

void PlayFavourite::toggle(const KSBVideoInfoModel& video)
{
    // The state is read from the bar's tag, so setButtons must come first; any tag other than
    // kFavouriteTag counts as not a favourite.
    const bool favourite = m_buttons->bar->tag() == kFavouriteTag;
    std::weak_ptr<Buttons> buttons = m_buttons;
    KSBNetInterface::startInterface().getScoreCollectWithUid(KSBsharedManger::startManger().Uid(),
        video.movieId().decimalText(), video.ThirdType().decimalText(), favourite ? "0" : "1", "1",
        [buttons, favourite](bool isSuccess, const kit::Value&, const std::optional<std::string>&) {
            auto shown = buttons.lock();
            // A failed request leaves both buttons as they were.
            if (shown && isSuccess)
                shown->show(!favourite);
        });
}

void PlayFavourite::Buttons::show(bool favourite) const
{
    bar->setTag(favourite ? kFavouriteTag : kNotFavouriteTag);
    bar->setTitle(favourite ? "已收藏" : "收藏");
    fullScreen->setImage(kit::Image::named(favourite ? "全屏播放-收藏按钮-点击效果" : "全屏播放-收藏按钮"));
}
