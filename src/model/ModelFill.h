#pragma once

#include "kit/base/Value.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// The fill rules every record follows when a reply object fills it, kept in one place so the
// seven records cannot drift apart.
class ModelFill {
public:
    // A value field's new content: the reply's text, number or boolean exactly as parsed. A missing
    // key, a JSON null and a value of the wrong kind (an object, a list) all empty the field.
    static kit::Value value(const kit::Value& object, std::string_view key);

    // The boolean sense of a flag: true, a non-zero number, or a text reading as true; else false.
    static bool flag(const kit::Value& object, std::string_view key);

    // The object under `key` when it is a dictionary, else null (a wrong kind counts as missing).
    static kit::Value dictionary(const kit::Value& object, std::string_view key);

    // A nested record is created and filled only while its field is still empty; a record that is
    // already there stays as it is.
    template<typename Record, typename Fill>
    static void fillOnce(std::shared_ptr<Record>& field, const kit::Value& object, std::string_view key, Fill fill)
    {
        if (field)
            return;
        field = std::make_shared<Record>();
        ((*field).*fill)(object[key]);
    }

    // A list is created on the first fill and only ever grows: one new record per element of the
    // reply's array, appended after the records already held.
    template<typename Record, typename Fill>
    static void appendEach(std::optional<std::vector<std::shared_ptr<Record>>>& list, const kit::Value& object,
        std::string_view key, Fill fill)
    {
        if (!list)
            list.emplace();
        const kit::Array* elements = object[key].asArray();
        if (!elements)
            return;
        for (const kit::Value& element : *elements) {
            auto record = std::make_shared<Record>();
            ((*record).*fill)(element);
            list->push_back(std::move(record));
        }
    }
};
