/*
 * Runs the ad banner carousel, made of a paging scroll view of picture pages, a page control and a
 * repeating timer. make() sets the scroll delegate and starts the timer, and both need the shared
 * pointer. setAds, the timer's ticks (syncUIStatus) and the user's scrolls (scrollViewDidScroll
 * through pageAt) all go through showAd. showAd clamps the index, moves the dots and calls
 * makePagesAround, which keeps only the current page and its neighbours in m_pages. A tapped
 * page's tag leads back to its ad, which goes to the delegate.
 */
#include "src/browse/KSBAdvertisingView.h"

#include "kit/services/ImageLoader.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "src/widgets/WeakCall.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDotsHeight = 30;
// The dots' centre sits at 93% of the banner's height.
constexpr double kDotsCentre = 0.93;

} // namespace

std::shared_ptr<KSBAdvertisingView> KSBAdvertisingView::make(const kit::Rect& frame)
{
    auto carousel = std::make_shared<KSBAdvertisingView>(frame);
    carousel->m_scroll->setDelegate(std::static_pointer_cast<kit::ScrollViewDelegate>(carousel));
    carousel->startTimer();
    return carousel;
}

KSBAdvertisingView::KSBAdvertisingView(const kit::Rect& frame)
    : kit::View(frame)
    , m_scroll(kit::ScrollView::make(bounds()))
    , m_pageControl(kit::PageControl::make())
{
    m_scroll->setPagingEnabled(true);
    m_scroll->setShowsHorizontalScrollIndicator(false);
    m_scroll->setShowsVerticalScrollIndicator(false);
    m_pageControl->setUserInteractionEnabled(false);
    m_pageControl->setCurrentPageIndicatorTintColor(kit::Color::whiteColor());
    m_pageControl->setPageIndicatorTintColor(kit::Color::rgb(134, 135, 142));
    m_pageControl->setHidden(true);
    addSubview(m_scroll);
    addSubview(m_pageControl);
}

// The run loop keeps a scheduled timer; it must not outlive the carousel.
KSBAdvertisingView::~KSBAdvertisingView()
{
    if (m_timer)
        m_timer->invalidate();
}

void KSBAdvertisingView::startTimer()
{
    std::weak_ptr<KSBAdvertisingView> weak = sharedFrom(this);
    // The timer holds the carousel weakly; a tick after the carousel is gone invalidates the timer
    // itself.
    m_timer = kit::Timer::schedule(kInterval, true, [weak](kit::Timer& timer) {
        if (auto carousel = weak.lock())
            carousel->syncUIStatus();
        else
            timer.invalidate();
    });
}

void KSBAdvertisingView::layoutSubviews()
{
    const kit::Rect area = bounds();
    m_scroll->setFrame(area);
    // The dots' bar spans the screen's width rather than the banner's, centred on the banner.
    m_pageControl->setBounds({ 0, 0, kit::Screen::main().bounds().width(), kDotsHeight });
    m_pageControl->setCenter({ area.width() * 0.5, area.height() * kDotsCentre });
}

// Every non-empty list counts its pages, and the strip is pulled back within them, so a shorter
// list never leaves the strip past its end or the dots off their pages.
void KSBAdvertisingView::setAds(const kit::Array& ads)
{
    if (ads.empty())
        return;
    m_ads = ads;
    const int count = static_cast<int>(m_ads.size());
    // With 45 ads there are 20 dots; with one ad the dots are hidden.
    m_pageControl->setNumberOfPages(std::min(count, kMaxDots));
    m_pageControl->setHidden(count < 2);

    // All pages are dropped because their indexes and pictures belong to the old list.
    dropPages();
    const double width = m_scroll->bounds().width();
    m_scroll->setContentSize({ width * count, 0 });
    const double lastOffset = width * (count - 1);
    const kit::Point offset = m_scroll->contentOffset();
    // With a width of 320 and 3 ads, an offset of 1280 is pulled back to 640; any vertical offset
    // is reset to 0.
    if (offset.x > lastOffset || offset.y != 0)
        m_scroll->setContentOffset({ std::min(offset.x, lastOffset), 0 });
    showAd(std::min(m_current, count - 1));
}

// The dots follow the ad, and the pages around it are made; those further off are dropped.
void KSBAdvertisingView::showAd(int index)
{
    const int count = static_cast<int>(m_ads.size());
    m_current = std::clamp(index, 0, std::max(0, count - 1));
    const int dots = m_pageControl->numberOfPages();
    m_pageControl->setCurrentPage(
        count > 0 ? static_cast<int>(static_cast<std::int64_t>(m_current) * dots / count) : 0);
    makePagesAround();
}

void KSBAdvertisingView::makePagesAround()
{
    const int first = m_current - 1;
    // first is -1 when the first ad is shown, so the build loop below starts at max(0, first);
    // last never passes the final ad.
    const int last = std::min(m_current + 1, static_cast<int>(m_ads.size()) - 1);
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        if (it->first >= first && it->first <= last) {
            ++it;
            continue;
        }
        // A pending picture load is cancelled before its page is dropped.
        kit::ImageLoader::shared().cancel(*it->second);
        it->second->removeFromSuperview();
        it = m_pages.erase(it);
    }
    for (int index = std::max(0, first); index <= last; ++index) {
        if (!m_pages.contains(index))
            m_pages.emplace(index, makePage(index));
    }
}

void KSBAdvertisingView::dropPages()
{
    for (const auto& [index, page] : m_pages) {
        kit::ImageLoader::shared().cancel(*page);
        page->removeFromSuperview();
    }
    m_pages.clear();
}

std::shared_ptr<kit::ImageView> KSBAdvertisingView::makePage(int index)
{
    const double width = m_scroll->bounds().width();
    auto page = kit::ImageView::make({ index * width, 0, width, m_scroll->bounds().height() });
    page->setContentMode(kit::ContentMode::ScaleToFill);
    page->setUserInteractionEnabled(true);
    // The tag holds the ad's index, which tapImage reads back.
    page->setTag(index);
    auto tap = kit::TapGestureRecognizer::make(1);
    std::weak_ptr<KSBAdvertisingView> weak = sharedFrom(this);
    std::weak_ptr<kit::ImageView> weakPage = page;
    tap->onAction = [weak, weakPage](kit::GestureRecognizer&) {
        auto carousel = weak.lock();
        auto tapped = weakPage.lock();
        if (carousel && tapped)
            carousel->tapImage(*tapped);
    };
    page->addGestureRecognizer(tap);
    // The address is used as it is: a page whose picture is not an absolute address stays empty.
    if (const std::string* picture = m_ads[static_cast<std::size_t>(index)]["Picture"].asString())
        kit::ImageLoader::shared().load(page, *picture);
    m_scroll->addSubview(page);
    return page;
}

// Moves by whole pages from the page the dots show, so the strip never drifts off a page edge.
void KSBAdvertisingView::syncUIStatus()
{
    const int count = static_cast<int>(m_ads.size());
    if (count == 0)
        return;
    const double width = m_scroll->bounds().width();
    // From the last ad the strip wraps to the first.
    const int next = m_current >= count - 1 ? 0 : m_current + 1;
    m_scroll->animateContentOffset({ next * width, 0 }, kMoveDuration);
    showAd(next);
}

void KSBAdvertisingView::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    // pageAt rounds to the nearest page: with a width of 320, an offset of 500 gives floor(1.5625
    // + 0.5) = 2.
    showAd(pageAt(scrollView.contentOffset().x));
}

int KSBAdvertisingView::pageAt(double offset) const
{
    const double width = m_scroll->bounds().width();
    // A zero width before layout gives page 0 rather than a division by zero.
    if (width <= 0)
        return 0;
    return std::max(0, static_cast<int>(std::floor(offset / width + 0.5)));
}

void KSBAdvertisingView::tapImage(const kit::View& page)
{
    const auto index = static_cast<std::size_t>(page.tag());
    // A tag beyond the current list is ignored.
    if (index >= m_ads.size())
        return;
    if (auto target = delegate())
        target->adView(*this, m_ads[index]);
}
