#pragma once

#include "kit/base/Value.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"
#include "src/widgets/KSBBaseViewController.h"
#include "src/widgets/ListPage.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kit {
class Button;
class RefreshControl;
class View;
} // namespace kit

// "我的收藏": the user's favourites as the server keeps them, page by page. A row opens the video's
// play page; the bar button switches to an editing mode whose bar selects favourites (one by one or
// all at once) and removes them from the server: an edit mode of its own, whose "全选" never
// toggles and whose bar takes room from the list. Made with std::make_shared and pushed; it takes
// no inputs. Main thread only; a request on its way keeps the page alive.
class MineCollectController final : public ListPage {
public:
    MineCollectController();

    // The right bar button: enters or leaves editing mode.
    void deleteClick();
    // The edit bar's "全选" (always selects every row; it never toggles to none) and "删除".
    void selectAllBtnClick();
    void deleteBtnClick();
    // The pull-down header (page 1 again) and the pull-up footer (the next page).
    void loadNewData();
    void loadMoreData();

    // The favourites loaded so far, in reply order, and the rows selected while editing, in the
    // order they were selected.
    const kit::Array& DataAry() const { return m_dataAry; }
    const std::vector<int>& editDataAry() const { return m_editDataAry; }
    // The next page to ask for.
    std::int64_t page() const { return m_page; }

    const std::shared_ptr<kit::View>& BackGroundView() const { return m_backGroundView; }
    const std::shared_ptr<kit::View>& editView() const { return m_editView; }
    const std::shared_ptr<kit::Button>& deleteClickBut() const { return m_deleteClickBut; }
    const std::shared_ptr<kit::Button>& selectAllBtn() const { return m_selectAllBtn; }
    const std::shared_ptr<kit::Button>& deleteBtn() const { return m_deleteBtn; }
    // Attached while browsing, gone while editing.
    const std::shared_ptr<kit::RefreshControl>& header() const { return m_header; }
    const std::shared_ptr<kit::RefreshControl>& footer() const { return m_footer; }

    int numberOfRowsInSection(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& indexPath) override;
    void didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath) override;
    void didDeselectRow(kit::TableView& table, const kit::IndexPath& indexPath) override;

    static constexpr double kEditBarHeight = 50;

protected:
    void viewDidLoad() override;

private:
    enum class Origin { Header, Footer, Direct };

    void buildBarButton();
    void buildEditBar();
    void attachRefreshControls();
    void setTableBottom(double bottom);

    // One list request for the page; its reply counts only while the list is still the one it was
    // asked for and the counter still waits for that page.
    void getDataResuse(std::int64_t page, Origin origin);
    void listArrived(const kit::Value& reply);
    void listFailed(const std::optional<std::string>& message);
    void startNewList();

    void editYes();
    void editNo();
    void leaveEditing();
    void showDeleteCount();
    // One removal request for the selected favourites.
    void remove(const std::vector<int>& rows);
    // A tap while browsing: the video's play page.
    void openRow(int row) override;

    kit::Array m_dataAry;
    std::vector<int> m_editDataAry;
    std::int64_t m_page { 1 };
    // Moves on whenever the list starts again from page 1, so that a page asked for the list
    // before arrives as nothing.
    std::uint64_t m_generation { 0 };
    // The footer's request on its way, so that only its own reply ends the footer's refresh.
    std::uint64_t m_requests { 0 };
    std::uint64_t m_footerRequest { 0 };

    std::shared_ptr<kit::View> m_backGroundView;
    std::shared_ptr<kit::View> m_editView;
    std::shared_ptr<kit::Button> m_deleteClickBut;
    std::shared_ptr<kit::Button> m_selectAllBtn;
    std::shared_ptr<kit::Button> m_deleteBtn;
    std::shared_ptr<kit::RefreshControl> m_header;
    std::shared_ptr<kit::RefreshControl> m_footer;
};
