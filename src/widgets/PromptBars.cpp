/*
 * Keeps the top bars and the content view in step. setNetworkStatus and setNotice store their
 * input and call layOut, which stacks the notice under the no-network bar and computes m_top.
 * placeContent then sizes the content view from m_top, and setContentView places a new view at
 * once.
 */
#include "src/widgets/PromptBars.h"

#include <algorithm>

namespace {

bool isKnown(KSBNetworkStatus status)
{
    return status == KSBNetworkStatusNone || status == KSBNetworkStatusCellular || status == KSBNetworkStatusWiFi;
}

} // namespace

PromptBars::PromptBars(std::weak_ptr<kit::View> page, std::weak_ptr<KSBpromptsViewDelegate> noticeDelegate)
    : m_page(std::move(page))
    , m_noticeDelegate(std::move(noticeDelegate))
{
}

void PromptBars::setNetworkStatus(KSBNetworkStatus status)
{
    // An unknown status is dropped, so the last known one stays in force.
    if (!isKnown(status))
        return;
    m_status = status;
    layOut();
}

void PromptBars::setNotice(std::optional<std::string> content)
{
    m_noticeText = content.value_or("");
    layOut();
}

void PromptBars::layOut()
{
    auto page = m_page.lock();
    // Before the first known status, or once the page has gone, nothing is laid out; a notice set
    // meanwhile is kept and shown at the next known status.
    if (!page || !isKnown(m_status))
        return;
    m_noNetwork.follow(m_status, *page);
    // The notice goes under the no-network bar: at y kHeight while offline, at y 0 otherwise.
    const double below = m_noNetwork.isShown() ? KSBpromptsView::kHeight : 0;
    m_noticeShown = !m_noticeText.empty();
    if (m_noticeShown) {
        if (!m_notice) {
            m_notice = std::make_shared<KSBpromptsView>();
            m_notice->setDelegate(m_noticeDelegate);
        }
        kit::Rect frame = m_notice->frame();
        m_notice->setFrame({ frame.x(), below, frame.width(), frame.height() });
        m_notice->show(m_noticeText, *page);
    } else if (m_notice) {
        m_notice->remove();
    }
    // Offline with a notice, top is kHeight + kHeight; with neither bar it is 0.
    m_top = below + (m_noticeShown ? KSBpromptsView::kHeight : 0);
    placeContent();
}

void PromptBars::setContentView(std::weak_ptr<kit::View> content)
{
    m_content = std::move(content);
    placeContent();
}

void PromptBars::placeContent()
{
    auto page = m_page.lock();
    auto content = m_content.lock();
    if (!page || !content)
        return;
    const kit::Rect bounds = page->bounds();
    // The height is clamped at 0, so a page 60 high with top 80 gets a content height of 0 rather
    // than -20.
    content->setFrame({ 0, m_top, bounds.width(), std::max(0.0, bounds.height() - m_top) });
}
