/*
 * Reads and writes the pages' single-list caches as keyed archives in the caches folder. readList
 * accepts a file only when its root is a list whose elements are all of the asked kind and whose
 * contents are plain all the way down; any other outcome moves the file aside. writeList strips
 * nulls and writes atomically. store runs writeList on one serial queue, so writes land in the
 * order they were stored.
 */
#include "src/store/ArchiveFile.h"

#include "kit/base/AppFolders.h"
#include "kit/base/DispatchQueue.h"
#include "kit/base/FileStore.h"
#include "kit/base/KeyedArchive.h"
#include "kit/base/NeverDestroyed.h"

namespace {

std::filesystem::path pathOf(std::string_view fileName)
{
    return kit::AppFolders::caches() / std::filesystem::path(fileName);
}

// Arrays, dictionaries, texts and numbers, all the way down.
bool holdsOnlyPlainValues(const kit::Value& value)
{
    if (const kit::Array* array = value.asArray()) {
        // A nested array or dictionary passes only if everything inside it does; a null or any
        // other kind anywhere fails the whole value.
        for (const kit::Value& element : *array) {
            if (!holdsOnlyPlainValues(element))
                return false;
        }
        return true;
    }
    if (const kit::Dictionary* dictionary = value.asDictionary()) {
        for (const auto& [key, element] : *dictionary) {
            if (!holdsOnlyPlainValues(element))
                return false;
        }
        return true;
    }
    return value.isString() || value.isNumber();
}

bool isElement(const kit::Value& value, ArchiveFile::Elements elements)
{
    return elements == ArchiveFile::Elements::Dictionaries ? value.isDictionary() : value.isString();
}

std::optional<kit::Array> listOfShape(const std::optional<kit::Value>& root, ArchiveFile::Elements elements)
{
    const kit::Array* list = root ? root->asArray() : nullptr;
    // A failed unarchive gives no root, and a root that is a dictionary rather than a list is
    // rejected the same way.
    if (!list || !holdsOnlyPlainValues(*root))
        return std::nullopt;
    // Only the top-level elements are checked for kind: a list of texts that holds a single number
    // is rejected, even though numbers are accepted deeper down.
    for (const kit::Value& element : *list) {
        if (!isElement(element, elements))
            return std::nullopt;
    }
    return *list;
}

kit::Value withoutNulls(const kit::Value& value)
{
    if (const kit::Array* array = value.asArray()) {
        kit::Array kept;
        for (const kit::Value& element : *array) {
            // Dropping nulls shifts later elements down, so [a, null, b] is written as [a, b].
            if (!element.isNull())
                kept.push_back(withoutNulls(element));
        }
        return kept;
    }
    if (const kit::Dictionary* dictionary = value.asDictionary()) {
        kit::Dictionary kept;
        for (const auto& [key, element] : *dictionary) {
            if (!element.isNull())
                kept.emplace(key, withoutNulls(element));
        }
        return kept;
    }
    return value;
}

kit::DispatchQueue& storeQueue()
{
    // A write may still be on its way while the process ends.
    static const kit::NeverDestroyed<std::shared_ptr<kit::DispatchQueue>> queue(
        kit::DispatchQueue::makeSerial("nv.store.archives"));
    return **queue;
}

} // namespace

std::optional<kit::Array> ArchiveFile::readList(std::string_view fileName, Elements elements)
{
    const auto path = pathOf(fileName);
    const auto file = kit::FileStore::read(path);
    // A missing file is plain absence, and there is nothing to move aside.
    if (file.status == kit::FileStore::Status::Missing)
        return std::nullopt;
    std::optional<kit::Array> list;
    // Any status other than Missing or Ok also leaves the list empty, so that file is moved aside
    // too.
    if (file.status == kit::FileStore::Status::Ok)
        list = listOfShape(kit::KeyedArchive::unarchive(file.bytes), elements);
    if (!list)
        kit::FileStore::moveAside(path);
    return list;
}

bool ArchiveFile::writeList(std::string_view fileName, const kit::Array& list)
{
    return kit::FileStore::writeAtomically(pathOf(fileName),
        kit::KeyedArchive::archive(withoutNulls(kit::Value(list))));
}

void ArchiveFile::store(std::string_view fileName, kit::Array list)
{
    // The task owns copies of the name and the list, because the view and the caller's list may be
    // gone by the time it runs; writeList's result is dropped.
    storeQueue().async([name = std::string(fileName), list = std::move(list)] { writeList(name, list); });
}
