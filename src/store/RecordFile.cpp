#include "src/store/RecordFile.h"

#include "kit/base/FileStore.h"
#include "kit/base/PathLock.h"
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
    auto list = kit::PropertyList::read(file.bytes);
    if (!list || !list->isArray())
        return { Status::Damaged, {}, file.stamp };
    return { Status::Ok, std::move(*list->asArray()), file.stamp };
}

bool RecordFile::change(const std::filesystem::path& path, WhenDamaged whenDamaged,
    const std::function<bool(kit::Array& records)>& edit)
{
    kit::PathLock lock(path);
    Contents contents = read(path);
    if (contents.status == Status::Damaged) {
        // A damaged file is never silently overwritten: it goes aside first, or nothing is written.
        if (whenDamaged == WhenDamaged::WriteNothing || !kit::FileStore::moveAside(path))
            return false;
    }
    if (!edit(contents.records))
        return false;
    // The XML writer leaves out nulls, so a null from a reply can never make the write fail.
    return kit::FileStore::writeAtomically(path, kit::PropertyList::writeXml(kit::Value(std::move(contents.records))));
}
