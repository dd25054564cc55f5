#pragma once

#include "kit/base/Value.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"
#include "src/browse/TabPageHeader.h"
#include "src/live/TVLiveClassTableViewCellDelegate.h"
#include "src/widgets/KSBBaseViewController.h"

#include <memory>

namespace kit {
class RefreshControl;
}

// The live-TV tab: the server's live channel categories in rows of two picture tiles, under the
// tab pages' header. The last categories are kept in "Livefile.plist", so the tab shows them at
// once; it asks for them again (with the hot terms) when it loads and on every pull. A category
// tile opens that category's channel list. Main thread only.
class TVLiveViewController : public KSBBaseViewController,
                             public kit::TableViewDataSource,
                             public kit::TableViewDelegate,
                             public TVLiveClassTableViewCellDelegate {
public:
    const std::shared_ptr<kit::TableView>& tableView() const { return m_tableView; }
    // The categories shown.
    const kit::Array& dataSource() const { return m_dataSource; }
    // The header: its search button (`buttonright`) and hot terms (`dataHot`).
    const std::shared_ptr<TabPageHeader>& header() const { return m_header; }
    const std::shared_ptr<kit::RefreshControl>& refreshHeader() const { return m_refreshHeader; }

    // Builds the header; once, when the view loads.
    void setNavigtionView();
    void getHotSearch();
    // The pull-to-refresh action: the hot terms, then the categories.
    void loadDatas();

    void enterTheChannels(const kit::Value& category) override;

    int numberOfRowsInSection(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath&) override;
    std::optional<double> heightForHeaderInSection(kit::TableView&, int section) override;

protected:
    void viewDidLoad() override;

private:
    void categoriesArrived(const kit::Value& reply);

    std::shared_ptr<kit::TableView> m_tableView;
    kit::Array m_dataSource;
    std::shared_ptr<TabPageHeader> m_header { TabPageHeader::make(TabPageHeader::HotTermFile::ReadAndWrite) };
    std::shared_ptr<kit::RefreshControl> m_refreshHeader;
};
