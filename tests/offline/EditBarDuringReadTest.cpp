// The record lists that edit (the offline cache and the watch history) opened while the launch still
// reads their file: the edit mode entered meanwhile gets its bar when the rows come, and the rows can
// be marked and deleted without leaving the mode first.

#include "tests/playback/PlayPageTest.h"
#include "tests/support/RecordFiles.h"

#include "kit/base/AppFolders.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"
#include "src/offline/DownLoadManage.h"
#include "src/offline/DownLoadViewController.h"
#include "src/offline/DownloadRecords.h"
#include "src/personal/RecentViewController.h"
#include "src/store/KSBDownloadRecord.h"
#include "src/store/KSBHistoryRecord.h"
#include "src/widgets/ListEditMode.h"

#include <functional>

namespace {

struct EditBarCase {
    const char* page; // also the case's name
    std::filesystem::path (*file)();
    std::function<std::shared_ptr<ListPage>()> make;
    // What the page shows in the bar's place while the bar is away (none: nothing).
    std::function<std::shared_ptr<kit::View>(ListPage&)> keptInItsPlace;
};

void PrintTo(const EditBarCase& c, std::ostream* out)
{
    *out << c.page;
}

class EditBarDuringReadTest : public PlayPageTest, public ::testing::WithParamInterface<EditBarCase> {
protected:
    void SetUp() override
    {
        PlayPageTest::SetUp();
        DownloadRecords::store().start();
    }

    static kit::Value record()
    {
        kit::Value record = kit::Dictionary();
        record.set("Id", kit::Value("12001"));
        record.set("movieId", kit::Value("1002"));
        record.set("Name", kit::Value("长河"));
        record.set("whichNum", kit::Value("1"));
        return record;
    }
};

TEST_P(EditBarDuringReadTest, EditModeEnteredDuringTheReadGetsItsBarWhenTheRowsCome)
{
    const EditBarCase& test = GetParam();
    auto held = launchReading(test.file(), { record() });
    auto list = test.make();
    navigation->pushViewController(list, false);
    loop().advance(0.01);
    const ListEditMode& mode = *list->editMode();
    list->enterTheEditClick();
    EXPECT_TRUE(mode.allSelAndDelView()->isHidden()) << "no rows yet";

    held.reset();
    ASSERT_TRUE(waitFor([&] { return list->tableview()->numberOfRowsInSection(0) == 1; }));
    EXPECT_TRUE(mode.isEditing());
    EXPECT_FALSE(mode.allSelAndDelView()->isHidden()) << "the rows came: the bar comes with them";
    if (test.keptInItsPlace) {
        EXPECT_TRUE(test.keptInItsPlace(*list)->isHidden());
    }

    mode.allSelectBut()->sendActions(kit::ControlEvent::TouchUpInside);
    mode.deleteBut()->sendActions(kit::ControlEvent::TouchUpInside);
    EXPECT_TRUE(nv::testing::readRecordFile(test.file()).records.empty());
    EXPECT_FALSE(mode.isEditing());
    EXPECT_TRUE(mode.allSelAndDelView()->isHidden());
    if (test.keptInItsPlace) {
        EXPECT_FALSE(test.keptInItsPlace(*list)->isHidden());
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, EditBarDuringReadTest,
    ::testing::Values(EditBarCase { "OfflineCache", &PlayPageTest::downloadListPath,
                          [] {
                              auto page = std::make_shared<DownLoadViewController>();
                              page->setMyDownLoadManage(DownLoadManage::DefaultManage());
                              return page;
                          },
                          [](ListPage& page) { return static_cast<DownLoadViewController&>(page).infoView(); } },
        EditBarCase { "WatchHistory", &PlayPageTest::historyPath,
            [] { return std::make_shared<RecentViewController>(); }, {} }),
    [](const ::testing::TestParamInfo<EditBarCase>& info) { return std::string(info.param.page); });

} // namespace
