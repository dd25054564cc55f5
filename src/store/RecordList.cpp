#include "src/store/RecordList.h"

#include <algorithm>

namespace {

// The value as the file would give it back: nulls inside arrays and dictionaries left out.
std::shared_ptr<kit::Value> asKept(kit::Value value)
{
    struct Strip {
        static void nulls(kit::Value& value)
        {
            if (kit::Array* array = value.asArray()) {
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
    return std::make_shared<kit::Value>(std::move(value));
}

} // namespace

RecordList::RecordList(kit::Array records)
{
    m_records.reserve(records.size());
    for (kit::Value& record : records)
        m_records.push_back(std::make_shared<kit::Value>(std::move(record)));
}

kit::Value& RecordList::edit(std::size_t index)
{
    std::shared_ptr<kit::Value>& record = m_records[index];
    // Held by this list alone: no other list, and so no reader, can see the change.
    if (record.use_count() > 1)
        record = std::make_shared<kit::Value>(*record);
    return *record;
}

void RecordList::replace(std::size_t index, kit::Value record) { m_records[index] = asKept(std::move(record)); }

void RecordList::push_back(kit::Value record) { m_records.push_back(asKept(std::move(record))); }

void RecordList::insert(std::size_t index, kit::Value record)
{
    m_records.insert(m_records.begin() + static_cast<std::ptrdiff_t>(index), asKept(std::move(record)));
}

void RecordList::erase(std::size_t index) { m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(index)); }

kit::Array RecordList::toArray() const { return kit::Array(begin(), end()); }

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
