#pragma once

#include "kit/base/Value.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The records of a record file in memory, in file order. Copying a list copies pointers, not
// records: the lists a store hands out share their records, and a record is never changed once a
// list holds it: edit() puts a changed copy in its place, so a list handed out, and every record in
// it, never changes under its reader (a count of its holders could not say so: it orders no other
// thread's last reads before the change).
class RecordList {
public:
    RecordList() = default;
    explicit RecordList(kit::Array records);

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = kit::Value;
        using difference_type = std::ptrdiff_t;
        using pointer = const kit::Value*;
        using reference = const kit::Value&;

        const_iterator() = default;
        explicit const_iterator(std::vector<std::shared_ptr<const kit::Value>>::const_iterator at)
            : m_at(at)
        {
        }
        reference operator*() const { return **m_at; }
        pointer operator->() const { return m_at->get(); }
        const_iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int)
        {
            auto before = *this;
            ++m_at;
            return before;
        }
        friend bool operator==(const const_iterator&, const const_iterator&) = default;

    private:
        std::vector<std::shared_ptr<const kit::Value>>::const_iterator m_at;
    };

    std::size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    const kit::Value& operator[](std::size_t index) const { return *m_records[index]; }
    const_iterator begin() const { return const_iterator(m_records.begin()); }
    const_iterator end() const { return const_iterator(m_records.end()); }

    // The record at `index`, to change: a copy of it takes its place in this list (other lists, and
    // their readers, keep the record as it was). Valid until the list is next changed.
    kit::Value& edit(std::size_t index);
    // A record comes in as the file keeps it: without nulls (the file has no form for them).
    void replace(std::size_t index, kit::Value record);
    void push_back(kit::Value record);
    void insert(std::size_t index, kit::Value record);
    void erase(std::size_t index);
    void pop_back()
    {
        m_records.pop_back();
        dropIndex();
    }
    void clear()
    {
        m_records.clear();
        dropIndex();
    }
    // Removes the records `picked` answers true for, keeping the others in order; answers them.
    template<typename Picked>
    RecordList extract(Picked picked)
    {
        RecordList taken;
        dropIndex();
        std::erase_if(m_records, [&](const std::shared_ptr<const kit::Value>& record) {
            if (!picked(*record))
                return false;
            taken.m_records.push_back(record);
            return true;
        });
        return taken;
    }

    // The position of the first record whose `key` reads as `text` (its kit::Value::decimalText).
    // The list keeps an index for it while it is changed, so that the thousands of look-ups of a
    // launch resume or a storm of failures are not a pass over the list each. It makes the index on
    // first use: only for a list no other thread reads.
    std::optional<std::size_t> firstIndexOf(std::string_view key, std::string_view text);

    // A copy of every record, for a caller that keeps them as values.
    kit::Array toArray() const;
    // The records in order, for writing them without a copy. Valid while the list is.
    std::vector<const kit::Value*> elements() const;

    friend bool operator==(const RecordList& a, const RecordList& b);

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view> {}(text); }
    };
    // Where each text of one key is first found, as the list stood when it was made. Never changed
    // once made: copies of the list share it.
    struct Index {
        std::string key;
        std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> first;
    };
    // Records changed or added since the index was made beyond this many make it again.
    static constexpr std::size_t kMostChangedSinceIndex = 64;

    std::string keyText(std::size_t index, std::string_view key) const;
    void makeIndex(std::string_view key);
    // A record at `index` was changed or added: its key may read otherwise than the index says.
    void noteChanged(std::size_t index);
    // Records moved: the index no longer holds.
    void dropIndex();

    std::vector<std::shared_ptr<const kit::Value>> m_records;
    std::shared_ptr<const Index> m_index;
    std::vector<std::size_t> m_changedSinceIndex;
};
