#pragma once

#include "kit/base/NotificationCenter.h"
#include "kit/base/Value.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"
#include "src/personal/RecentlyTableViewCellDelegate.h"
#include "src/widgets/KSBBaseViewController.h"
#include "src/widgets/ListPage.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// "最近观看": the episodes watched last, as the play page keeps them in "historyMovie.plist", read
// afresh each time the page comes on screen. A row resumes its episode where it was left; its
// download button queues the episode ("SendUrl"); the edit mode deletes records from the file. An
// empty history shows a picture that leads to the home sections named "内部福利". Made with
// std::make_shared and pushed. Main thread only.
class RecentViewController final : public ListPage, public RecentlyTableViewCellDelegate {
public:
    RecentViewController();

    // The records in file order, as last read.
    const kit::Array& historyListDataArray() const { return m_historyListDataArray; }

    // "删除": the selected records leave the file, then the edit mode ends.
    void deleteSelectDataClick() override;
    // The empty-state picture's tap.
    void jumpToWellBeing();
    // Whole seconds as "%02ld:%02ld:%02ld"; hours have no upper limit.
    static std::string timeFormatted(std::int64_t seconds);

    // A row's record with a playable address: queued for download.
    void LoadRecentWatch(kit::Value record, RecentlyTableViewCell& cell) override;

    const std::shared_ptr<kit::View>& BackGroundView() const { return m_backGroundView; }
    const std::shared_ptr<kit::ImageView>& BackGroundImage() const { return m_backGroundImage; }

    int numberOfRowsInSection(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void setNivagtionView();
    void addBackGroundView();
    void readRecords();
    // Opens the play page on the record's episode at its position.
    void openRow(int row) override;

    kit::Array m_historyListDataArray;
    std::shared_ptr<kit::View> m_backGroundView;
    std::shared_ptr<kit::ImageView> m_backGroundImage;
    std::array<kit::NotificationCenter::Observation, 2> m_recordsRead;
};
