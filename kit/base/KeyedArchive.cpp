/*
 * Writes and reads keyed archives of plain Values. Archiver flattens the value into one $objects
 * array with the null marker at index 0. Each array and dictionary becomes a record that points by
 * UID to its elements and to a shared class record. Unarchiver reads the property list back,
 * checks the header and follows UIDs from $top's root to rebuild Values. It rejects cycles, depth
 * beyond the nesting limit, more decode steps than a budget set from the input size, and any class
 * it does not know.
 */
#include "kit/base/KeyedArchive.h"

#include "kit/base/BinaryPropertyList.h"
#include "kit/base/PropertyList.h"
#include "kit/base/detail/Limits.h"

#include <vector>

namespace kit {

namespace {

// The format's own vocabulary.
constexpr std::string_view archiverName = "NSKeyedArchiver";
constexpr std::int64_t archiveVersion = 100000;
constexpr std::string_view nullObject = "$null";
constexpr std::string_view arrayClass = "NSArray";
constexpr std::string_view mutableArrayClass = "NSMutableArray";
constexpr std::string_view dictionaryClass = "NSDictionary";
constexpr std::string_view mutableDictionaryClass = "NSMutableDictionary";
constexpr std::string_view stringClass = "NSString";
constexpr std::string_view mutableStringClass = "NSMutableString";
constexpr std::string_view dataClass = "NSData";
constexpr std::string_view mutableDataClass = "NSMutableData";
constexpr std::string_view rootClass = "NSObject";

class Archiver {
public:
    std::string archive(const Value& root)
    {
        // Index 0 holds the null marker, so a null value is written as UID 0.
        m_objects.push_back(nullObject);
        Value rootReference = encode(root);
        Value archive(kit::Dictionary {
            { "$archiver", archiverName },
            { "$version", archiveVersion },
            { "$top", kit::Dictionary { { "root", std::move(rootReference) } } },
            { "$objects", std::move(m_objects) },
        });
        return BinaryPropertyList::write(archive, BinaryPropertyList::Uids::AsUids);
    }

private:
    Value encode(const Value& value)
    {
        if (value.isNull())
            return BinaryPropertyList::uidReference(0);
        // The object's place is taken before its elements', as the format's writers do.
        std::size_t index = m_objects.size();
        m_objects.emplace_back();
        // Example: archiving ["x"] fills $objects with 0 "$null", then 1 the array record (taken
        // first), then 2 "x", then 3 the NSArray class record, added after its elements. The
        // record holds NS.objects [UID 2] and $class UID 3, and root is UID 1.
        if (const kit::Array* array = value.asArray()) {
            kit::Array references;
            for (const Value& element : *array)
                references.push_back(encode(element));
            m_objects[index] = Value(kit::Dictionary {
                { "NS.objects", std::move(references) },
                { "$class", classReference(arrayClass) },
            });
        } else if (const kit::Dictionary* dictionary = value.asDictionary()) {
            kit::Array keys;
            kit::Array objects;
            for (const auto& [key, element] : *dictionary) {
                // Each key is archived as a string object of its own; equal strings are not
                // shared, and every occurrence gets a slot.
                keys.push_back(encode(Value(key)));
                objects.push_back(encode(element));
            }
            m_objects[index] = Value(kit::Dictionary {
                { "NS.keys", std::move(keys) },
                { "NS.objects", std::move(objects) },
                { "$class", classReference(dictionaryClass) },
            });
        } else {
            // Strings, numbers, booleans and data are stored as they are.
            m_objects[index] = value;
        }
        return BinaryPropertyList::uidReference(std::uint32_t(index));
    }

    Value classReference(std::string_view name)
    {
        // Each class record is made once per archive and then reused by UID. The transparent
        // comparator lets the string_view be looked up without building a string.
        auto found = m_classes.find(name);
        if (found != m_classes.end())
            return found->second;
        Value reference = BinaryPropertyList::uidReference(std::uint32_t(m_objects.size()));
        m_objects.push_back(Value(kit::Dictionary {
            { "$classname", name },
            { "$classes", kit::Array { name, rootClass } },
        }));
        m_classes.emplace(std::string(name), reference);
        return reference;
    }

    kit::Array m_objects;
    std::map<std::string, Value, std::less<>> m_classes;
};

class Unarchiver {
public:
    std::optional<Value> unarchive(std::string_view bytes)
    {
        auto archive = PropertyList::read(bytes);
        // Both header values must equal what archive writes, and index 0 must be the null marker.
        if (!archive || (*archive)["$archiver"] != Value(archiverName)
            || (*archive)["$version"] != Value(archiveVersion))
            return std::nullopt;
        // m_objects points into archive, which lives only until this function returns, so all
        // decoding has to finish within this call.
        m_objects = (*archive)["$objects"].asArray();
        if (!m_objects || m_objects->empty() || (*m_objects)[0] != Value(nullObject))
            return std::nullopt;
        m_onPath.assign(m_objects->size(), false);
        // A shared object may be referenced many times and is decoded each time. The budget counts
        // every decode, so a small input cannot expand without bound.
        m_budget = detail::expansionBudget(bytes.size());
        return decode(archive->at({ "$top", "root" }), 0);
    }

private:
    std::optional<Value> decode(const Value& reference, std::size_t depth)
    {
        auto index = BinaryPropertyList::uidOf(reference);
        // Rejects a non-UID, an index out of range, depth at the limit, a reference back to a
        // record still on the current path (a cycle), and decoding beyond the budget. The count
        // rises even for null references.
        if (!index || *index >= m_objects->size() || depth >= detail::maximumNestingDepth || m_onPath[*index]
            || ++m_decoded > m_budget)
            return std::nullopt;
        if (*index == 0)
            return Value();
        const Value& object = (*m_objects)[*index];
        switch (object.type()) {
        case Value::Type::Boolean:
        case Value::Type::Integer:
        case Value::Type::Real:
        case Value::Type::String:
        case Value::Type::Data:
            return object;
        case Value::Type::Dictionary: {
            // The flag is cleared afterwards, so the same record reached again along another
            // branch is allowed and decoded again.
            m_onPath[*index] = true;
            auto value = record(object, depth);
            m_onPath[*index] = false;
            return value;
        }
        default:
            // An array or a null stored bare, outside a record, is rejected.
            return std::nullopt;
        }
    }

    std::optional<Value> decodeAll(const Value& references, std::size_t depth)
    {
        const kit::Array* list = references.asArray();
        if (!list)
            return std::nullopt;
        kit::Array values;
        for (const Value& reference : *list) {
            // Elements sit one level deeper than their container.
            auto value = decode(reference, depth + 1);
            if (!value)
                return std::nullopt;
            values.push_back(std::move(*value));
        }
        return Value(std::move(values));
    }

    std::optional<Value> dictionary(const Value& record, std::size_t depth)
    {
        auto keys = decodeAll(record["NS.keys"], depth);
        auto objects = decodeAll(record["NS.objects"], depth);
        // Keys and objects must pair up, and every key must decode to a string.
        if (!keys || !objects || keys->count() != objects->count())
            return std::nullopt;
        Value result(kit::Dictionary {});
        for (std::size_t i = 0; i < keys->count(); ++i) {
            const std::string* key = (*keys)[i].asString();
            if (!key)
                return std::nullopt;
            result.set(*key, (*objects)[i]);
        }
        return result;
    }

    std::optional<Value> record(const Value& record, std::size_t depth)
    {
        // The class record is read directly, not through decode, so it does not count against the
        // budget.
        auto classIndex = BinaryPropertyList::uidOf(record["$class"]);
        if (!classIndex || *classIndex >= m_objects->size())
            return std::nullopt;
        const std::string* name = (*m_objects)[*classIndex]["$classname"].asString();
        if (!name)
            return std::nullopt;
        if (*name == arrayClass || *name == mutableArrayClass)
            return decodeAll(record["NS.objects"], depth);
        if (*name == dictionaryClass || *name == mutableDictionaryClass)
            return dictionary(record, depth);
        // String and data records must carry NS.string or NS.data of the right type, or nothing is
        // returned.
        if ((*name == stringClass || *name == mutableStringClass) && record["NS.string"].isString())
            return record["NS.string"];
        if ((*name == dataClass || *name == mutableDataClass) && record["NS.data"].isData())
            return record["NS.data"];
        return std::nullopt;
    }

    const kit::Array* m_objects { nullptr };
    std::vector<bool> m_onPath;
    std::size_t m_decoded { 0 };
    std::size_t m_budget { 0 };
};

} // namespace

std::string KeyedArchive::archive(const Value& root)
{
    return Archiver().archive(root);
}

std::optional<Value> KeyedArchive::unarchive(std::string_view bytes)
{
    return Unarchiver().unarchive(bytes);
}

} // namespace kit
