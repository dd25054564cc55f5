/*
 * Tests how an episode's download row state is derived and shown. EpisodeRowState::from maps a
 * record, a finished flag and a byte count to a kind, a label text, a button image, a progress
 * value and an "xM/yM" size text. EpisodeRowState::of gets the finished flag and byte count from
 * files in the downloads and temp folders. OffLineTableViewCell shows that state and passes taps
 * on its button to its delegate. The table cases fix the order of the rule: finished first, then
 * queued, then failed, and paused otherwise.
 */
#include "kit/base/AppFolders.h"
#include "src/offline/EpisodeRowState.h"
#include "src/offline/OffLineTableViewCell.h"
#include "tests/support/AppUiTest.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// Builds a minimal record for episode Id 7. An empty isFail leaves the "IsFail" key out rather
// than storing empty text. TotalFileSize goes in as text, so the cases can also try a decimal
// form.
kit::Value record(bool queued, std::string isFail, std::string totalFileSize)
{
    kit::Value record { kit::Dictionary {} };
    record.set("Id", 7);
    record.set("IsDownLoad", queued);
    if (!isFail.empty())
        record.set("IsFail", isFail);
    record.set("TotalFileSize", totalFileSize);
    return record;
}

TEST(EpisodeRowState, TheRuleTriesFinishedQueuedFailedThenPaused)
{
    using Kind = EpisodeRowState::Kind;
    struct Case {
        const char* what;
        kit::Value record;
        bool finished;
        std::int64_t size;
        Kind kind;
        const char* text;
        const char* image;
        double progress;
        const char* sizes;
    };
    // Sizes count whole millions of bytes, and progress is the ratio of those whole counts. For
    // example, 3500000 of 10000000 gives "3M/10M" and 0.3, not 0.35. A total under 1000000 gives
    // "0M/0M" and a progress of 0. A finished file shows its own size on both sides and ignores
    // TotalFileSize. A finished file under 1000000 bytes counts as too short.
    const std::vector<Case> cases {
        { "whole finished file", record(true, "Fail", "5000000"), true, 1000000, Kind::Finished, "完成", "", 0,
            "1M/1M" },
        { "short finished file", record(true, "", "5000000"), true, 999999, Kind::FinishedTooShort, "失败",
            "最近-离线缓存（暂停）", 0, "0M/0M" },
        { "queued", record(true, "Fail", "10000000.000000"), false, 3500000, Kind::Waiting, "等待中",
            "最近-离线缓存(等待）", 0.3, "3M/10M" },
        { "failed", record(false, "Fail", "10000000"), false, 5000000, Kind::Failed, "失败", "最近-离线缓存（暂停）",
            0.5, "5M/10M" },
        { "paused", record(false, "Success", "4000000"), false, 1000000, Kind::Paused, "暂停", "最近-离线缓存（暂停）",
            0.25, "1M/4M" },
        { "total under a megabyte", record(false, "", "999999"), false, 500000, Kind::Paused, "暂停",
            "最近-离线缓存（暂停）", 0, "0M/0M" },
        { "past 2^31 bytes", record(true, "", "3000000000"), false, 2999999999, Kind::Waiting, "等待中",
            "最近-离线缓存(等待）", 2999.0 / 3000, "2999M/3000M" },
    };
    // SCOPED_TRACE labels each failure with its case. Controls are expected hidden only for the
    // Finished kind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto state = EpisodeRowState::from(c.record, c.finished, c.size);
        EXPECT_EQ(state.kind, c.kind);
        EXPECT_EQ(state.loadText, c.text);
        EXPECT_EQ(state.buttonImage, c.image);
        EXPECT_EQ(state.controlsHidden, c.kind == Kind::Finished);
        EXPECT_DOUBLE_EQ(state.progress, c.progress);
        EXPECT_EQ(state.fileSizeText, c.sizes);
    }
}

class EpisodeRow : public AppUiTest {
protected:
    static void makeFile(const fs::path& path, std::uintmax_t size)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path).close();
        fs::resize_file(path, size); // sparse: sizes past 2^31 cost nothing
    }
};

// With a zero-byte finished file, the 3000000000-byte partial file gives the size, so the row is
// Finished with "3000M/3000M".
TEST_F(EpisodeRow, AnEmptyFinishedFileLetsThePartialFileGiveTheSize)
{
    makeFile(kit::AppFolders::downloads() / "7.mp4", 0);
    makeFile(kit::AppFolders::downloadsTemp() / "7.mp4.temp", 3000000000);
    auto state = EpisodeRowState::of(record(false, "", "3000000000"));
    EXPECT_EQ(state.kind, EpisodeRowState::Kind::Finished);
    EXPECT_EQ(state.fileSizeText, "3000M/3000M");

    // Shrinking the partial file to 999999 bytes turns the same record into FinishedTooShort, as
    // in the 999999 table case.
    makeFile(kit::AppFolders::downloadsTemp() / "7.mp4.temp", 999999);
    EXPECT_EQ(EpisodeRowState::of(record(false, "", "3000000000")).kind, EpisodeRowState::Kind::FinishedTooShort);
}

// Keeps every StopOrContinueLoad call's record and cell, so the tap test can check what the button
// reported.
class StateButtonLog : public OffLineTableViewCellDelegate {
public:
    void StopOrContinueLoad(const kit::Value& record, const std::shared_ptr<OffLineTableViewCell>& cell) override
    {
        records.push_back(record);
        cells.push_back(cell);
    }
    std::vector<kit::Value> records;
    std::vector<std::shared_ptr<OffLineTableViewCell>> cells;
};

// One cell gets two records in turn, and every shown field must come from the second record alone.
TEST_F(EpisodeRow, AReusedRowKeepsNothingOfItsLastRecord)
{
    auto cell = std::make_shared<OffLineTableViewCell>();
    cell->setFrame({ 0, 0, 320, OffLineTableViewCell::kRowHeight });
    window->addSubview(cell);
    // A 2000000-byte finished file for Id 7 makes the first record Finished: the button and
    // progress are hidden and the sizes read "2M/2M".
    makeFile(kit::AppFolders::downloads() / "7.mp4", 2000000);
    kit::Value complete = record(true, "Success", "2000000");
    complete.set("Tag", "第1集");
    complete.set("Name", "片名");
    complete.set("TotalNum", 2);
    cell->setDic(complete);
    EXPECT_EQ(cell->loadLabel()->text(), "完成");
    EXPECT_TRUE(cell->loadButton()->isHidden());
    EXPECT_TRUE(cell->loadProgressView()->isHidden());
    EXPECT_EQ(cell->numberLabel()->text(), "第1集");
    EXPECT_EQ(cell->fileSizeLabel()->text(), "2M/2M");

    // Id 8 has no file and is neither queued nor failed, so it is Paused: 0 of 8000000 bytes gives
    // "0M/8M". A TotalNum of 1 empties the episode label.
    kit::Value single = record(false, "", "8000000");
    single.set("Id", 8);
    single.set("Tag", "第1集");
    single.set("TotalNum", 1);
    cell->setDic(single);
    EXPECT_EQ(cell->loadLabel()->text(), "暂停");
    EXPECT_FALSE(cell->loadButton()->isHidden());
    EXPECT_FALSE(cell->loadProgressView()->isHidden());
    EXPECT_EQ(cell->loadButton()->image().name(), "最近-离线缓存（暂停）");
    EXPECT_EQ(cell->numberLabel()->text(), "") << "one episode shows no label";
    EXPECT_EQ(cell->fileSizeLabel()->text(), "0M/8M");

    auto log = std::make_shared<StateButtonLog>();
    cell->setDelegate(log);
    // Layout first, so the button has its frame. The bounds are then converted to window
    // coordinates (a null target), so the tap goes through hit testing at the button's centre.
    cell->layoutIfNeeded();
    kit::Rect button = cell->loadButton()->convertRectTo(cell->loadButton()->bounds(), nullptr);
    tap({ button.midX(), button.midY() });
    // Exactly one delegate call is expected, and it carries the second record (Id 8) and this same
    // cell.
    ASSERT_EQ(log->records.size(), 1u);
    EXPECT_EQ(log->records[0]["Id"].decimalText(), "8");
    EXPECT_EQ(log->cells[0], cell);
}

} // namespace
