#pragma once

#include "kit/base/NotificationCenter.h"
#include "kit/base/Value.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"
#include "src/widgets/KSBBaseViewController.h"
#include "src/widgets/KSBPushDelegate.h"

#include <memory>

// The system messages, "系统消息": one row per stored message, oldest at the top, with a red dot
// on each unread one. Tapping a row marks it read, counts it off "NewsPage" and opens the message.
// While the page holds the application delegate's message slot it follows new messages. Main
// thread only.
class SystemMessagesViewController : public KSBBaseViewController,
                                     public KSBPushDelegate,
                                     public kit::TableViewDataSource,
                                     public kit::TableViewDelegate {
public:
    // The messages as last read from the file, with the read marks made since.
    const kit::Array& data() const { return m_data; }
    const std::shared_ptr<kit::TableView>& tableview() const { return m_tableview; }
    // The empty-state label, shown while there is no message.
    const std::shared_ptr<kit::Label>& isnullView() const { return m_isnullView; }

    // A new message arrived: the list is read again.
    void updateMessge() override;

    int numberOfRowsInSection(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath&) override;
    std::optional<double> heightForHeaderInSection(kit::TableView&, int section) override;
    std::optional<double> heightForFooterInSection(kit::TableView&, int section) override;
    void didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath) override;

    static constexpr const char* kTitle = "系统消息";
    static constexpr const char* kEmptyText = "暂无系统消息";
    static constexpr double kRowHeight = 60;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // Appends the file's messages to `data` and shows the empty state when there are none.
    void getDataresult();
    // Marks the message read and counts it off, or zeroes the count when every message is read.
    void countTheReading(kit::Value& message);
    bool everyMessageRead() const;

    kit::Array m_data;
    std::shared_ptr<kit::TableView> m_tableview;
    std::shared_ptr<kit::Label> m_isnullView;
    kit::NotificationCenter::Observation m_messagesRead;
};
