/*
 * Loads a home section's more list page by page through a PageCounter. The header refresh restarts
 * at page 1 in a new generation, and the footer asks for the page the counter waits for. Every
 * reply passes through pageArrived, which drops stale replies and reports failures. Otherwise it
 * replaces or extends the grid, then advances the counter.
 */
#include "src/browse/MoreAndMoreViewController.h"

#include "src/api/KSBNetInterface.h"
#include "src/browse/RateTheAppGate.h"
#include "src/store/KSBsharedManger.h"
#include "src/widgets/WeakCall.h"

void MoreAndMoreViewController::addControls()
{
    m_refreshFooter = kit::RefreshControl::attachFooter(*collectionview(),
        weakCall(sharedFrom(this), &MoreAndMoreViewController::loadMoreData));
}

void MoreAndMoreViewController::loadNewData()
{
    getMoreVideoWithPage(m_pages.restart(), Control::Header);
}

void MoreAndMoreViewController::loadMoreData()
{
    getMoreVideoWithPage(m_pages.next(), Control::Footer);
}

void MoreAndMoreViewController::getMoreVideoWithPage(PageCounter::Request request, Control control)
{
    auto self = sharedFrom(this);
    // The page number goes out as text; the request and the control that started it ride along
    // with the callback, so the reply can be matched and the right spinner stopped.
    KSBNetInterface::startInterface().getMoreVideoWithUid(KSBsharedManger::startManger().Uid(), typeV(), "1",
        std::to_string(request.page),
        whilePageLives(self,
            [request, control](MoreAndMoreViewController& page, bool isSuccess, const kit::Value& reply,
                const std::optional<std::string>& message) {
                page.pageArrived(request, control, isSuccess, reply, message);
            }));
}

// A reply the list no longer waits for only ends its own control.
void MoreAndMoreViewController::pageArrived(PageCounter::Request request, Control control, bool isSuccess,
    const kit::Value& reply, const std::optional<std::string>& message)
{
    // A stale reply stops only the control that asked, so a spinner for the current request keeps
    // running; for example, page 2 of a generation that a pull-down has since replaced.
    if (!m_pages.accepts(request)) {
        (control == Control::Header ? static_cast<kit::RefreshControl&>(*refreshHeader()) : *m_refreshFooter)
            .endRefreshing();
        return;
    }
    // A failure stops both controls and leaves the counter where it was, so the next pull asks for
    // the same page again.
    if (!isSuccess) {
        showError(message.value_or(""));
        refreshHeader()->endRefreshing();
        m_refreshFooter->endRefreshing();
        return;
    }
    (request.page == 1 ? static_cast<kit::RefreshControl&>(*refreshHeader()) : *m_refreshFooter).endRefreshing();
    showVideos(videosIn(reply), request.page == 1);
    // The counter moves on only after the page is shown; an empty page moves it on as well.
    m_pages.advance();
}

void MoreAndMoreViewController::openVideo(const std::shared_ptr<KSBVideoInfoModel>& video)
{
    RateTheAppGate::open(video, shared_from_this());
}
