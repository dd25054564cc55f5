#pragma once

#include "kit/services/RefreshControl.h"
#include "src/browse/PageCounter.h"
#include "src/browse/PosterGridPage.h"

#include <memory>

// The more list of a home section: its videos page by page (getMoreVideo with the section's id as
// the type). A pull-down starts again from page 1; the footer, pulled up past the end, adds the
// next page; there is no last page. A reply to an older pull-down, or a second answer for a page
// already shown, is ignored. A tile opens its video through the rate-the-app gate.
class MoreAndMoreViewController : public PosterGridPage {
public:
    void loadNewData() override;
    // The load-more action.
    void loadMoreData();

    std::int64_t pagenumber() const { return m_pages.pagenumber(); }
    const std::shared_ptr<kit::RefreshControl>& refreshFooter() const { return m_refreshFooter; }

protected:
    void addControls() override;
    void openVideo(const std::shared_ptr<KSBVideoInfoModel>& video) override;

private:
    enum class Control { Header, Footer };
    void getMoreVideoWithPage(PageCounter::Request request, Control control);
    void pageArrived(PageCounter::Request request, Control control, bool isSuccess, const kit::Value& reply,
        const std::optional<std::string>& message);

    PageCounter m_pages;
    std::shared_ptr<kit::RefreshControl> m_refreshFooter;
};
