#pragma once

#include "kit/base/Value.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"
#include "src/live/LiveListTableViewCellDelegate.h"
#include "src/widgets/KSBBaseViewController.h"

#include <memory>

namespace kit {
class RefreshControl;
}

// The channels of one live category, in rows of two tiles, titled with the category's name. It
// asks for them when it loads and on every pull, and keeps no file. A channel tile opens the live
// player with that channel and the whole list. Main thread only.
class LiveListViewController : public KSBBaseViewController,
                               public kit::TableViewDataSource,
                               public kit::TableViewDelegate,
                               public LiveListTableViewCellDelegate {
public:
    // The category, set before the page loads.
    const kit::Value& listModel() const { return m_listModel; }
    void setListModel(kit::Value category) { m_listModel = std::move(category); }
    // The channels of the last reply; each reply brings a new list, so a player page holding an
    // earlier one keeps it unchanged.
    const std::shared_ptr<const kit::Array>& listDataSource() const { return m_listDataSource; }

    const std::shared_ptr<kit::TableView>& tableview() const { return m_tableview; }
    const std::shared_ptr<kit::RefreshControl>& refreshHeader() const { return m_refreshHeader; }

    // The pull-to-refresh action.
    void loadListData();

    void playTheLiveWithDictionary(const kit::Value& channel) override;

    int numberOfRowsInSection(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath&) override;
    std::optional<double> heightForHeaderInSection(kit::TableView&, int section) override;
    std::optional<double> heightForFooterInSection(kit::TableView&, int section) override;

    static constexpr double kRowHeight = 145;

protected:
    void viewDidLoad() override;

private:
    void channelsArrived(const kit::Value& reply);

    kit::Value m_listModel { kit::Dictionary {} };
    std::shared_ptr<const kit::Array> m_listDataSource { std::make_shared<const kit::Array>() };
    std::shared_ptr<kit::TableView> m_tableview;
    std::shared_ptr<kit::RefreshControl> m_refreshHeader;
};
