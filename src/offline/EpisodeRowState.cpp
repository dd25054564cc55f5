/*
 * Turns a download record and the size of its episode's files into a row's kind, texts, button
 * picture and progress. of() looks at the disk and hands what it finds to from(), which makes
 * every choice. megabytes() and sizeText() format the sizes both of them show.
 */
#include "src/offline/EpisodeRowState.h"

#include "src/store/FileManage.h"
#include "src/store/KSBDownloadRecord.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

namespace {

// The state part of a row: its kind, the text and the state button's picture.
void mark(EpisodeRowState& state, EpisodeRowState::Kind kind, const char* loadText, const char* buttonImage)
{
    state.kind = kind;
    state.loadText = loadText;
    state.buttonImage = buttonImage;
}

} // namespace

EpisodeRowState EpisodeRowState::of(const kit::Value& record)
{
    const kit::Value& id = record[KSBDownloadRecord::Id];
    auto finished = KSBDownloadRecord::finishedFilePath(id);
    auto partial = KSBDownloadRecord::partialFilePath(id);
    // An id that yields no path counts as having no finished file and nothing on disk, so the row
    // is chosen from the record alone.
    if (!finished || !partial)
        return from(record, false, 0);
    std::error_code error;
    bool exists = std::filesystem::exists(*finished, error);
    // The error code is only collected: exists is false when the check fails, so an unreadable
    // path shows as not finished.
    return from(record, exists, FileManage::fileSizeForhomePath(*finished, *partial));
}

EpisodeRowState EpisodeRowState::from(const kit::Value& record, bool finishedFileExists, std::int64_t sizeOnDisk)
{
    EpisodeRowState state;
    std::int64_t size = megabytes(static_cast<double>(sizeOnDisk));
    if (finishedFileExists) {
        state.fileSizeText = sizeText(static_cast<double>(sizeOnDisk), static_cast<double>(sizeOnDisk));
        // Example: a finished file of 999,999 bytes shows "0M/0M" as FinishedTooShort, with
        // progress left at 0. A file of 1,000,000 bytes or more is Finished with the controls
        // hidden.
        if (sizeOnDisk >= kCompleteBytes) {
            mark(state, Kind::Finished, kFinishedText, "");
            state.controlsHidden = true;
        } else {
            mark(state, Kind::FinishedTooShort, kFailedText, kPausedImage);
        }
        return state;
    }
    std::int64_t totalBytes = record[KSBDownloadRecord::TotalFileSize].integerValue();
    std::int64_t total = megabytes(static_cast<double>(totalBytes));
    state.fileSizeText = sizeText(static_cast<double>(sizeOnDisk), static_cast<double>(totalBytes));
    // Progress comes from whole megabytes, not bytes: 2,500,000 of 10,000,000 bytes gives 2 ÷ 10 =
    // 0.2. A total under 1,000,000 bytes is 0 megabytes, so the bar stays at 0 rather than
    // dividing by zero.
    state.progress = totalBytes < kCompleteBytes ? 0 : static_cast<double>(size) / static_cast<double>(total);
    // The queued flag is tested before the failure mark, so a record that is both queued and
    // marked "Fail" shows as waiting.
    if (record[KSBDownloadRecord::IsDownLoad].boolValue())
        mark(state, Kind::Waiting, kWaitingText, kWaitingImage);
    else if (record[KSBDownloadRecord::IsFail].stringValue() == KSBDownloadRecord::Fail)
        mark(state, Kind::Failed, kFailedText, kPausedImage);
    else
        mark(state, Kind::Paused, kPausedText, kPausedImage);
    return state;
}

std::int64_t EpisodeRowState::megabytes(double bytes)
{
    // Zero, negative and NaN counts all give 0, since each makes the comparison false.
    if (!(bytes > 0))
        return 0;
    double whole = std::floor(bytes / 1000 / 1000);
    // Counts beyond the 64-bit range are clamped to its maximum instead of overflowing the cast.
    if (whole >= static_cast<double>(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(whole);
}

std::string EpisodeRowState::sizeText(double currentBytes, double totalBytes)
{
    char text[64];
    std::snprintf(text, sizeof text, "%lldM/%lldM", static_cast<long long>(megabytes(currentBytes)),
        static_cast<long long>(megabytes(totalBytes)));
    return text;
}
