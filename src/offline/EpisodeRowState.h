#pragma once

#include "kit/base/Value.h"

#include <cstdint>
#include <string>

// What an episode row shows for a download record, derived from the record and the episode's files
// whenever the row is drawn:
//   1. finished file of at least 1,000,000 bytes        "完成"   no button, no bar
//   2. finished file below that                          "失败"   bar at 0
//   3. no finished file, record queued ("IsDownLoad")    "等待中" bar at size ÷ total
//   4. no finished file, "IsFail" is "Fail"              "失败"   bar at size ÷ total
//   5. otherwise                                         "暂停"   bar at size ÷ total
// Sizes are whole decimal megabytes (bytes / 1,000,000 rounded down) of 64-bit counts; the size on
// disk is the finished file's, or the partial file's when that is 0.
struct EpisodeRowState {
    enum class Kind { Finished, FinishedTooShort, Waiting, Failed, Paused };

    Kind kind { Kind::Paused };
    std::string loadText;
    std::string buttonImage;       // empty for a finished episode
    bool controlsHidden { false }; // the state button and the bar
    double progress { 0 };
    std::string fileSizeText; // "%dM/%dM"

    // Looks at the episode's files; a record whose id names no file counts as having none.
    static EpisodeRowState of(const kit::Value& record);
    static EpisodeRowState from(const kit::Value& record, bool finishedFileExists, std::int64_t sizeOnDisk);

    static std::int64_t megabytes(double bytes);
    // "%dM/%dM" of the two byte counts in whole megabytes.
    static std::string sizeText(double currentBytes, double totalBytes);

    static constexpr std::int64_t kCompleteBytes = 1000000;

    static constexpr const char* kFinishedText = "完成";
    static constexpr const char* kFailedText = "失败";
    static constexpr const char* kWaitingText = "等待中";
    static constexpr const char* kPausedText = "暂停";
    static constexpr const char* kLoadingText = "下载中";
    static constexpr const char* kPausedImage = "最近-离线缓存（暂停）";
    static constexpr const char* kWaitingImage = "最近-离线缓存(等待）";
    static constexpr const char* kLoadingImage = "最近-离线缓存（下载）";
};
