/*
 * Checks that RecordList::firstIndexOf on "Id" agrees with a plain front-to-back scan after every
 * kind of change the list allows. A table of named steps is applied in order to one list. Before
 * each step the list is copied, and afterwards both the changed list and the copy are checked for
 * every id from 0 to 12.
 */
#include "src/store/RecordList.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

kit::Value record(const kit::Value& id)
{
    kit::Value value { kit::Dictionary {} };
    value.set("Id", id);
    value.set("Name", "片名");
    return value;
}

// What a pass over the list answers.
std::optional<std::size_t> firstByPass(const RecordList& records, const std::string& text)
{
    for (std::size_t index = 0; index < records.size(); ++index) {
        // The reference scan matches on decimalText, so the earliest record wins when an id
        // repeats.
        if (records[index]["Id"].decimalText() == text)
            return index;
    }
    return std::nullopt;
}

// Every id in play, and one never there, is found where a pass over the list finds it.
void expectIndexAgreesWithPass(RecordList& records, const std::string& step)
{
    // The steps only ever set ids up to 11, so 12 always checks the not-found answer.
    for (int id = 0; id <= 12; ++id) {
        const std::string text = std::to_string(id);
        EXPECT_EQ(records.firstIndexOf("Id", text), firstByPass(records, text)) << step << ", id " << id;
    }
}

TEST(RecordList, TheIndexOfAnIdFollowsEveryKindOfChange)
{
    // Id 2 appears twice, once as a string at index 1 and once as an integer at index 3, so later
    // steps can change which duplicate comes first.
    RecordList records(kit::Array { record(1), record("2"), record(3), record(2), record(4) });
    using Step = std::pair<const char*, std::function<void(RecordList&)>>;
    const Step steps[] = {
        { "an id changed by edit", [](RecordList& r) { r.edit(1).set("Id", 7); } },
        { "a later duplicate now first", [](RecordList& r) { r.edit(0).set("Id", 9); } },
        { "an earlier record takes an id", [](RecordList& r) { r.edit(0).set("Id", 4); } },
        { "an id removed", [](RecordList& r) { r.edit(2).remove("Id"); } },
        { "replaced by the same id", [](RecordList& r) { r.replace(3, record(2)); } },
        { "replaced by another id", [](RecordList& r) { r.replace(3, record(5)); } },
        { "pushed", [](RecordList& r) { r.push_back(record(6)); } },
        { "pushed a duplicate", [](RecordList& r) { r.push_back(record(5)); } },
        { "inserted at the front", [](RecordList& r) { r.insert(0, record(6)); } },
        { "erased", [](RecordList& r) { r.erase(0); } },
        { "extracted", [](RecordList& r) { r.extract([](const kit::Value& v) { return v["Id"] == kit::Value(5); }); } },
        { "popped", [](RecordList& r) { r.pop_back(); } },
        { "many edits, beyond what the index takes before it is made again",
            [](RecordList& r) {
                // The steps set indices 0, 1, … modulo the size and ids 0 to 11 repeating, so ids
                // collide often.
                for (int round = 0; round < 200; ++round)
                    r.edit(static_cast<std::size_t>(round) % r.size()).set("Id", round % 12);
            } },
        { "cleared and refilled",
            [](RecordList& r) {
                r.clear();
                r.push_back(record(11));
                r.push_back(record(11));
            } },
    };
    expectIndexAgreesWithPass(records, "as read");
    for (const auto& [name, change] : steps) {
        // A copy made before the change shares the index and keeps answering for itself.
        RecordList before = records;
        change(records);
        expectIndexAgreesWithPass(records, name);
        // The copy must still answer from its own records, not the changed ones.
        expectIndexAgreesWithPass(before, std::string("the copy before ") + name);
    }
}

} // namespace
