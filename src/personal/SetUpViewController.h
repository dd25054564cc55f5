#pragma once

#include "kit/ui/AlertViewDelegate.h"
#include "kit/ui/Switch.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"
#include "src/widgets/KSBBaseViewController.h"

#include <memory>
#include <string>
#include <vector>

// The settings, "设置": the switch that keeps downloads to Wi-Fi ("isWiFi"), then the FAQ page,
// clearing the cache (after a warning), the about page and the disclaimer page. Main thread only.
class SetUpViewController : public KSBBaseViewController,
                            public kit::TableViewDataSource,
                            public kit::TableViewDelegate,
                            public kit::AlertViewDelegate {
public:
    const std::shared_ptr<kit::TableView>& tableview() const { return m_tableview; }
    // The row texts by section; empty until the list first asks for its sections.
    const std::vector<std::vector<std::string>>& dataAry() const { return m_dataAry; }
    // From "确认" until the caches folder is gone (its removal runs in the background).
    bool isClearingTheCache() const { return m_clearingTheCache; }

    // The switch was tapped: stores its state.
    void isWiFiClick(kit::Switch& switchBtn);
    // The clear-cache warning's answer: "确认" (0) clears the cache, "取消" does nothing.
    void alertViewClickedButtonAtIndex(kit::AlertView& alert, int index) override;

    int numberOfSections(kit::TableView&) override;
    int numberOfRowsInSection(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(kit::TableView&, int section) override;
    void didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath) override;

    static constexpr const char* kTitle = "设置";
    static constexpr const char* kSwitchText = "非WiFi环境下禁止自动下载";
    static constexpr const char* kWarningTitle = "警告提示";
    static constexpr const char* kWarningMessage = "确认清空缓存！";
    static constexpr const char* kConfirm = "确认";
    static constexpr const char* kCancel = "取消";

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<kit::TableViewCell> switchRow();
    void askToClearTheCache();

    std::shared_ptr<kit::TableView> m_tableview;
    std::vector<std::vector<std::string>> m_dataAry;
    bool m_clearingTheCache { false };
};
