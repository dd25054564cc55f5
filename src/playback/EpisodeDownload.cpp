/*
 * Turns a video and one of its episodes into a download record. The video's fields are copied once
 * into a Series, and the episode's first usable source gives the address. Matching the address
 * against the detail's fragments sets the complex flag, and all of these are merged into one
 * dictionary per episode.
 */
#include "src/playback/EpisodeDownload.h"

#include "src/store/KSBDownloadRecord.h"

#include <algorithm>

namespace EpisodeDownload {

Series Series::of(const KSBVideoInfoModel& video, const KSBVideoDetailModel* detail, std::int64_t totalNum,
    std::optional<kit::Data> picture)
{
    return {
        .movieId = video.movieId(),
        .Name = video.Name(),
        .thirdType = video.ThirdType(),
        .CanSave = video.CanSave(),
        .VideoTypeName = detail && detail->VideoType() ? detail->VideoType()->Name() : kit::Value(),
        .TotalNum = totalNum,
        .Picture = std::move(picture),
    };
}

namespace {

void setIfPresent(kit::Value& record, std::string_view key, const kit::Value& value)
{
    // Null values are skipped, so a missing field leaves no key at all rather than a null entry.
    if (!value.isNull())
        record.set(key, value);
}

} // namespace

std::shared_ptr<KSBVideoDetailUrlModel> firstValidSource(const KSBVideoDetailListSingleModel& episode)
{
    // An episode without a source list has nothing to download.
    if (!episode.Urls())
        return nullptr;
    const auto& sources = *episode.Urls();
    auto valid = std::find_if(sources.begin(), sources.end(),
        [](const auto& source) { return source && source->Invalid().decimalText() != "1"; });
    return valid == sources.end() ? nullptr : *valid;
}

bool isComplexUrl(const std::string& url, const kit::Value& videoExtra)
{
    // When Extra is not an array, no address counts as complex.
    const kit::Array* fragments = videoExtra.asArray();
    if (!fragments)
        return false;
    return std::any_of(fragments->begin(), fragments->end(), [&url](const kit::Value& fragment) {
        const std::string* text = fragment.asString();
        // A plain substring match: a fragment "abc" marks any address containing "abc". Non-text
        // fragments are ignored, and empty ones are excluded because every string would contain
        // them.
        return text && !text->empty() && url.find(*text) != std::string::npos;
    });
}

kit::Value record(const Series& series, const KSBVideoDetailListSingleModel& episode, std::int64_t index,
    const std::string& url, bool complex)
{
    namespace Key = KSBDownloadRecord;
    kit::Value record = kit::Dictionary();
    record.set(Key::URLString, kit::Value(url));
    setIfPresent(record, Key::VideoTypeName, series.VideoTypeName);
    // A total of 0 is treated as unknown and stored as no key.
    if (series.TotalNum != 0)
        record.set(Key::TotalNum, kit::Value(series.TotalNum));
    record.set(Key::CanSave, kit::Value(series.CanSave));
    setIfPresent(record, Key::Name, series.Name);
    setIfPresent(record, Key::Id, episode.Id());
    setIfPresent(record, Key::movieId, series.movieId);
    record.set(Key::ComplexFlag, kit::Value(complex));
    setIfPresent(record, Key::thirdType, series.thirdType);
    if (series.Picture)
        record.set(Key::Picture, kit::Value(*series.Picture));
    // A new record starts as downloading and not finished.
    record.set(Key::IsDownLoad, kit::Value(true));
    record.set(Key::IsFinish, kit::Value(false));
    // The episode number is stored as text counting from 1, so index 0 becomes "1".
    record.set(Key::whichNum, kit::Value(std::to_string(index + 1)));
    setIfPresent(record, Key::Tag, episode.Tag());
    return record;
}

} // namespace EpisodeDownload
