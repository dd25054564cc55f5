/*
 * Keeps records as shared, unchanging values and finds the first match on one key through a hash
 * index made on demand. Changes that keep positions (edit, replace, push_back) only note their
 * position in a short list that is checked beside the index. Changes that shift positions (insert,
 * erase) drop the index, and the next look-up makes it again.
 */
#include "src/store/RecordList.h"

#include <algorithm>

namespace {

// The value as the file would give it back: nulls inside arrays and dictionaries left out.
std::shared_ptr<const kit::Value> asKept(kit::Value value)
{
    struct Strip {
        static void nulls(kit::Value& value)
        {
            if (kit::Array* array = value.asArray()) {
                // Nulls are removed before the recursion, so a null at any depth goes; for example
                // [1, null, {a: null}] becomes [1, {a: null}] and then [1, {}].
                std::erase_if(*array, [](const kit::Value& element) { return element.isNull(); });
                for (kit::Value& element : *array)
                    nulls(element);
            } else if (kit::Dictionary* dictionary = value.asDictionary()) {
                std::erase_if(*dictionary, [](const auto& entry) { return entry.second.isNull(); });
                for (auto& [key, element] : *dictionary)
                    nulls(element);
            }
        }
    };
    Strip::nulls(value);
    return std::make_shared<const kit::Value>(std::move(value));
}

} // namespace

RecordList::RecordList(kit::Array records)
{
    m_records.reserve(records.size());
    for (kit::Value& record : records)
        m_records.push_back(std::make_shared<const kit::Value>(std::move(record)));
}

kit::Value& RecordList::edit(std::size_t index)
{
    // Noted before the copy, since the caller may change the key field through the returned
    // reference.
    noteChanged(index);
    // A copy of the record, not of its poster's bytes (kit::Value shares its data).
    auto copy = std::make_shared<kit::Value>(*m_records[index]);
    kit::Value& changed = *copy;
    m_records[index] = std::move(copy);
    return changed;
}

void RecordList::replace(std::size_t index, kit::Value record)
{
    // A record replaced by one of the same key (a download taken in again) leaves the index as it is.
    if (m_index && keyText(index, m_index->key) != record[m_index->key].decimalText())
        noteChanged(index);
    m_records[index] = asKept(std::move(record));
}

void RecordList::push_back(kit::Value record)
{
    m_records.push_back(asKept(std::move(record)));
    // The new last position is noted, because a record appended after the index was made is not in
    // it.
    noteChanged(m_records.size() - 1);
}

void RecordList::insert(std::size_t index, kit::Value record)
{
    m_records.insert(m_records.begin() + static_cast<std::ptrdiff_t>(index), asKept(std::move(record)));
    dropIndex();
}

void RecordList::erase(std::size_t index)
{
    m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(index));
    dropIndex();
}

std::optional<std::size_t> RecordList::firstIndexOf(std::string_view key, std::string_view text)
{
    // Made again when there is no index, when it was made for another key, or when more than 64
    // changes have piled up since.
    if (!m_index || m_index->key != key || m_changedSinceIndex.size() > kMostChangedSinceIndex)
        makeIndex(key);
    std::optional<std::size_t> found;
    if (auto indexed = m_index->first.find(text); indexed != m_index->first.end())
        found = indexed->second;
    // Changed records are checked one by one, and the lowest matching position wins, as a pass
    // over the file in order would find it.
    for (std::size_t changed : m_changedSinceIndex) {
        if ((!found || changed < *found) && keyText(changed, key) == text)
            found = changed;
    }
    // The indexed record was changed away from the text since: a later one may hold it.
    if (found && keyText(*found, key) != text) {
        makeIndex(key);
        // The recursion ends here: after makeIndex no changes are pending, so the indexed position
        // reads as the text.
        return firstIndexOf(key, text);
    }
    return found;
}

std::string RecordList::keyText(std::size_t index, std::string_view key) const
{
    return (*m_records[index])[key].decimalText();
}

void RecordList::makeIndex(std::string_view key)
{
    auto index = std::make_shared<Index>();
    index->key = key;
    index->first.reserve(m_records.size());
    for (std::size_t position = 0; position < m_records.size(); ++position)
        index->first.try_emplace(keyText(position, key), position);
    m_index = std::move(index);
    m_changedSinceIndex.clear();
}

void RecordList::noteChanged(std::size_t index)
{
    if (m_index)
        m_changedSinceIndex.push_back(index);
}

void RecordList::dropIndex()
{
    m_index.reset();
    m_changedSinceIndex.clear();
}

kit::Array RecordList::toArray() const
{
    return kit::Array(begin(), end());
}

std::vector<const kit::Value*> RecordList::elements() const
{
    std::vector<const kit::Value*> elements;
    elements.reserve(m_records.size());
    for (const auto& record : m_records)
        elements.push_back(record.get());
    return elements;
}

bool operator==(const RecordList& a, const RecordList& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}
