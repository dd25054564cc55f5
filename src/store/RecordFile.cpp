#include "src/store/RecordFile.h"

#include "kit/base/FileStore.h"
#include "kit/base/PropertyList.h"

RecordFile::Contents RecordFile::read(const std::filesystem::path& path)
{
    auto file = kit::FileStore::read(path);
    if (file.status == kit::FileStore::Status::Missing)
        return {};
    if (file.status == kit::FileStore::Status::Unreadable)
        return { Status::Damaged, {}, kit::FileStore::stampOf(path) };
    if (file.bytes.empty())
        return { Status::Ok, {}, file.stamp };
    // A poster whose Base64 is damaged costs its record the picture, not the file all its records.
    auto list = kit::PropertyList::read(file.bytes, kit::PropertyList::BadData::ReadsAsMissing);
    if (!list || !list->isArray())
        return { Status::Damaged, {}, file.stamp };
    return { Status::Ok, std::move(*list->asArray()), file.stamp };
}
