// The play page's watch history (the record of the playing episode, written when the page is left
// and when the app resigns active) and the video's favourite state on the server.

#include "src/playback/PlayViewController.h"

#include "kit/base/DispatchQueue.h"
#include "kit/ui/Button.h"
#include "src/api/KSBNetInterface.h"
#include "src/playback/KSBplayVideoView.h"
#include "src/playback/PlayHistoryWriter.h"
#include "src/store/KSBHistoryRecord.h"
#include "src/store/KSBsharedManger.h"

#include <algorithm>

namespace {

constexpr int kFavouriteTag = 998;
constexpr int kNotFavouriteTag = 999;

// The category as a history record keeps it: each field only when it is set.
kit::Value categoryRecord(const VideoTypeModel& category)
{
    kit::Value record = kit::Dictionary();
    if (category.Parent().isDictionary())
        record.set("Parent", category.Parent());
    const std::pair<const char*, const kit::Value*> fields[] = { { "Name", &category.Name() }, { "Id", &category.Id() },
        { "Createtime", &category.Createtime() }, { "Icon", &category.Icon() } };
    for (const auto& [key, value] : fields)
        if (!value->isNull())
            record.set(key, *value);
    return record;
}

bool isInvalid(const KSBVideoDetailUrlModel& source)
{
    return source.Invalid().decimalText() == "1";
}

void setIfPresent(kit::Value& record, std::string_view key, const kit::Value& value)
{
    if (!value.isNull())
        record.set(key, value);
}

} // namespace

void PlayViewController::recordHistoryToFile()
{
    // Only once playback has been prepared at least once.
    if (m_isadviewShow)
        return;
    auto entry = historyEntry();
    if (!entry)
        return;
    kit::DispatchQueue::global().async([entry = std::move(*entry)]() mutable { PlayHistoryWriter::write(std::move(entry)); });
}

std::optional<PlayHistoryWriter::Entry> PlayViewController::historyEntry() const
{
    static const KSBVideoDetailListSingleModel::UrlList noSources;
    const auto& sources = m_singletype && m_singletype->Urls() ? *m_singletype->Urls() : noSources;
    const bool allInvalid = !sources.empty() && std::all_of(sources.begin(), sources.end(), [](const auto& source) {
        return isInvalid(*source);
    });
    if (allInvalid || m_playError || !m_currentURLString)
        return std::nullopt;

    const bool online = !m_isFromOffLine;
    const auto& category = m_dataResult ? m_dataResult->VideoType() : nullptr;
    const kit::Value categoryName = category ? category->Name() : kit::Value();
    if (online && (!categoryName.isString() || !m_model->Name().isString()))
        return std::nullopt;

    PlayHistoryWriter::Entry entry;
    kit::Value& record = entry.record;
    record = kit::Dictionary();
    setIfPresent(record, KSBHistoryRecord::VideoTypeName, categoryName);
    if (!m_urlArray.empty())
        record.set(KSBHistoryRecord::TotalNum, kit::Value(static_cast<std::int64_t>(m_urlArray.size())));
    setIfPresent(record, KSBHistoryRecord::Name, m_model->Name());
    if (m_model->VideoType())
        record.set(KSBHistoryRecord::VideoType, categoryRecord(*m_model->VideoType()));
    if (m_model->CanSave())
        record.set(KSBHistoryRecord::CanSave, kit::Value(true));
    if (m_singletype && !m_singletype->Id().isNull())
        record.set(KSBHistoryRecord::Id, kit::Value(m_singletype->Id().decimalText()));
    record.set(KSBHistoryRecord::ComplexFlag, kit::Value(m_complexFlag));
    setIfPresent(record, KSBHistoryRecord::movieId, m_model->movieId());
    setIfPresent(record, KSBHistoryRecord::thirdType, m_model->ThirdType());
    record.set(KSBHistoryRecord::URLString, kit::Value(*m_currentURLString));
    record.set(KSBHistoryRecord::TotalTime, kit::Value(m_timeNumber));
    record.set(KSBHistoryRecord::CurrentTime, kit::Value(m_currentTimeNumber));
    record.set(KSBHistoryRecord::whichNum, kit::Value(m_historyRecord));
    if (m_singletype)
        setIfPresent(record, KSBHistoryRecord::Tag, m_singletype->Tag());
    record.set(KSBHistoryRecord::IsDownLoad, kit::Value(m_singletype && ifIsInLoadList(m_singletype->Id())));

    // The poster: the one carried in, or, online, the video's own picture fetched by the job.
    if (online && !stringIsNullOrEmpty(m_model->Picture()))
        entry.posterToFetch = m_model->Picture();
    else if (m_imagedata)
        record.set(KSBHistoryRecord::Picture, kit::Value(*m_imagedata));
    else if (online && m_isFromRecent)
        return std::nullopt;
    return entry;
}

void PlayViewController::checkIsCollected()
{
    std::weak_ptr<PlayViewController> weakPage = self();
    KSBNetInterface::startInterface().getIsCollectedWithUid(KSBsharedManger::startManger().Uid(),
        m_model->movieId().decimalText(), m_model->ThirdType().decimalText(), "1",
        [weakPage](bool isSuccess, const kit::Value&, const std::optional<std::string>&) {
            if (auto page = weakPage.lock())
                page->setFavouriteState(isSuccess);
        });
}

void PlayViewController::collctionClick(kit::Button&)
{
    CollectClick();
}

void PlayViewController::KSBplayVideoViewWithCollectClick(KSBplayVideoView&, kit::Button&)
{
    CollectClick();
}

void PlayViewController::CollectClick()
{
    const bool favourite = m_collectionBtn->tag() == kFavouriteTag;
    std::weak_ptr<PlayViewController> weakPage = self();
    KSBNetInterface::startInterface().getScoreCollectWithUid(KSBsharedManger::startManger().Uid(),
        m_model->movieId().decimalText(), m_model->ThirdType().decimalText(), favourite ? "0" : "1", "1",
        [weakPage, favourite](bool isSuccess, const kit::Value&, const std::optional<std::string>&) {
            auto page = weakPage.lock();
            if (page && isSuccess)
                page->setFavouriteState(!favourite);
        });
}

void PlayViewController::setFavouriteState(bool favourite)
{
    m_collectionBtn->setTag(favourite ? kFavouriteTag : kNotFavouriteTag);
    m_collectionBtn->setTitle(favourite ? "已收藏" : "收藏");
    m_playView->btnCollect()->setImage(kit::Image::named(favourite ? "全屏播放-收藏按钮-点击效果" : "全屏播放-收藏按钮"));
}
