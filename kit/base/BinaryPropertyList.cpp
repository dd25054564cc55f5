/*
 * Converts Value trees to and from the binary property-list layout: the magic header, the objects
 * back to back, a table of each object's offset, and a 32-byte trailer. Writer flattens the tree
 * in preorder into a list in which containers refer to other objects by index, then writes the
 * objects, the table and the trailer; every key and value becomes its own object and nothing is
 * shared. Reader checks the trailer first, then rebuilds the tree from the top object by following
 * references, with limits on depth, cycles and the total number of objects read. UID objects pass
 * through both ways as {"CF$UID": n} dictionaries made and recognised by uidReference and uidOf.
 */
#include "kit/base/BinaryPropertyList.h"

#include "kit/base/detail/Limits.h"
#include "kit/base/detail/Utf8.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

namespace kit {

namespace {

constexpr std::string_view magic = "bplist00";
// The trailer holds six unused bytes, the offset width, the reference width, then three 8-byte
// big-endian fields: the object count, the top object's index and the offset table's position.
constexpr std::size_t trailerSize = 32;
constexpr std::string_view uidKey = "CF$UID";

// The high four bits of an object's first byte say its kind (the low four, its size); the
// whole byte for the three fixed objects.
namespace Marker {
constexpr std::uint8_t Null = 0x00;
constexpr std::uint8_t False = 0x08;
constexpr std::uint8_t True = 0x09;
constexpr std::uint8_t Integer = 0x10;
constexpr std::uint8_t Real = 0x20;
constexpr std::uint8_t Date = 0x30;
constexpr std::uint8_t Data = 0x40;
constexpr std::uint8_t AsciiString = 0x50;
constexpr std::uint8_t Utf16String = 0x60;
constexpr std::uint8_t Uid = 0x80;
constexpr std::uint8_t Array = 0xA0;
constexpr std::uint8_t Set = 0xC0;
constexpr std::uint8_t Dictionary = 0xD0;
} // namespace Marker

// The number of bytes (1, 2, 4 or 8) a big-endian unsigned number needs.
unsigned widthFor(std::uint64_t value)
{
    // For example, 255 needs 1 byte, 256 needs 2 and 70000 needs 4.
    return value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : value <= 0xFFFFFFFF ? 4 : 8;
}

class Writer {
public:
    explicit Writer(BinaryPropertyList::Uids uids)
        : m_uids(uids)
    {
    }

    // For the root {"a": 1} the objects are 0 the dictionary, 1 the key "a" and 2 the integer.
    // After the 8-byte header come D1 01 02 at offset 8, 51 61 at offset 11 and 10 01 at offset
    // 13. The table at 15 is 08 0B 0D, with 1-byte entries.
    std::string document(const Value& root)
    {
        add(root);
        // The largest index is the count less one, and add always pushes the root, so the count is
        // at least 1. Three objects give 1-byte references, and 300 objects give 2-byte ones.
        m_referenceWidth = widthFor(m_objects.size() - 1);
        std::string out(magic);
        std::vector<std::uint64_t> offsets;
        offsets.reserve(m_objects.size());
        for (const Object& object : m_objects) {
            offsets.push_back(out.size());
            writeObject(out, object);
        }
        std::uint64_t tableOffset = out.size();
        // The table starts after every object, so its offset is larger than each object's offset,
        // and each offset fits in this width.
        unsigned offsetWidth = widthFor(tableOffset);
        for (std::uint64_t offset : offsets)
            appendBigEndian(out, offset, offsetWidth);
        out.append(6, '\0');
        out += char(offsetWidth);
        out += char(m_referenceWidth);
        appendBigEndian(out, m_objects.size(), 8);
        // add pushes the root before any of its children, so the root always has index 0.
        appendBigEndian(out, 0, 8); // the root is the first object
        appendBigEndian(out, tableOffset, 8);
        return out;
    }

private:
    // Exactly one of value and key is set. A key object is written as a string. references holds
    // indices into m_objects: for an array its elements, for a dictionary the key indices followed
    // by the value indices.
    struct Object {
        const Value* value { nullptr };
        const std::string* key { nullptr };
        std::vector<std::uint64_t> references;
    };

    // Numbers objects in preorder: the value takes the next index, then its children are added
    // after it. Returns that index, which the parent stores as a reference.
    std::uint64_t add(const Value& value)
    {
        std::uint64_t index = m_objects.size();
        m_objects.push_back({ &value, nullptr, {} });
        // A UID dictionary gets no children, so its "CF$UID" entry never becomes an object of its
        // own.
        if (m_uids == BinaryPropertyList::Uids::AsUids && BinaryPropertyList::uidOf(value))
            return index;
        std::vector<std::uint64_t> references;
        if (const kit::Array* array = value.asArray()) {
            for (const Value& element : *array) {
                if (!element.isNull())
                    references.push_back(add(element));
            }
        } else if (const kit::Dictionary* dictionary = value.asDictionary()) {
            // All the key objects are pushed first, at consecutive indices, and only then are the
            // values added. As a result references holds n keys followed by n values, the halves
            // that writeObject splits apart.
            for (const auto& [key, element] : *dictionary) {
                if (!element.isNull()) {
                    references.push_back(m_objects.size());
                    m_objects.push_back({ nullptr, &key, {} });
                }
            }
            for (const auto& [key, element] : *dictionary) {
                if (!element.isNull())
                    references.push_back(add(element));
            }
        }
        // The references are stored only after the recursion, because the nested calls to
        // push_back can reallocate m_objects. A reference to m_objects[index] held across them
        // would dangle.
        m_objects[index].references = std::move(references);
        return index;
    }

    static void appendBigEndian(std::string& out, std::uint64_t value, unsigned width)
    {
        for (unsigned i = width; i > 0; --i)
            out += char((value >> (8 * (i - 1))) & 0xFF);
    }

    // A length under 15 fits in the low nibble, so 5 gives marker|0x05. A larger length sets the
    // nibble to 0x0F and follows it with an integer object: 20 gives marker|0x0F, 10 14, and 300
    // gives marker|0x0F, 11 01 2C.
    static void appendMarker(std::string& out, std::uint8_t marker, std::uint64_t length)
    {
        if (length < 15) {
            out += char(marker | length);
            return;
        }
        out += char(marker | 0x0F);
        unsigned width = widthFor(length);
        // countr_zero turns the width into the integer marker's size code, its base-2 logarithm:
        // widths 1, 2, 4 and 8 give 0 to 3.
        out += char(Marker::Integer | std::countr_zero(width));
        appendBigEndian(out, length, width);
    }

    static void appendString(std::string& out, std::string_view text)
    {
        // Pure ASCII is stored byte for byte. Any other text is stored as big-endian UTF-16, and
        // its length then counts 16-bit units, not UTF-8 bytes.
        bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii) {
            appendMarker(out, Marker::AsciiString, text.size());
            out += text;
            return;
        }
        std::u16string units;
        for (std::size_t position = 0; position < text.size();) {
            char32_t code = detail::nextCodePoint(text, position);
            // Code points above the Basic Multilingual Plane become surrogate pairs. For example,
            // U+1F600 gives 0xF600 after subtracting 0x10000, so the high unit is 0xD800+0x3D =
            // 0xD83D and the low unit is 0xDC00+0x200 = 0xDE00.
            if (code >= 0x10000) {
                units += char16_t(0xD800 + ((code - 0x10000) >> 10));
                units += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
            } else {
                units += char16_t(code);
            }
        }
        appendMarker(out, Marker::Utf16String, units.size());
        for (char16_t unit : units)
            appendBigEndian(out, unit, 2);
    }

    void appendReferences(std::string& out, const std::vector<std::uint64_t>& references, std::size_t from,
        std::size_t count) const
    {
        for (std::size_t i = from; i < from + count; ++i)
            appendBigEndian(out, references[i], m_referenceWidth);
    }

    void writeObject(std::string& out, const Object& object) const
    {
        if (object.key) {
            appendString(out, *object.key);
            return;
        }
        const Value& value = *object.value;
        // This check comes before the switch so that a matching dictionary is written as a UID
        // object only in AsUids mode. In AsDictionaries mode it is written as an ordinary
        // dictionary.
        if (auto uid = BinaryPropertyList::uidOf(value); uid && m_uids == BinaryPropertyList::Uids::AsUids) {
            unsigned width = widthFor(*uid);
            out += char(Marker::Uid | (width - 1));
            appendBigEndian(out, *uid, width);
            return;
        }
        switch (value.type()) {
        case Value::Type::Null:
            out += char(Marker::Null);
            break;
        case Value::Type::Boolean:
            out += char(value.boolValue() ? Marker::True : Marker::False);
            break;
        case Value::Type::Integer: {
            std::int64_t integer = value.integerValue();
            // Only the eight-byte form is signed.
            unsigned width = integer < 0 ? 8 : widthFor(std::uint64_t(integer));
            // For example, 300 is written as 11 01 2C, and -1 is written as 13 followed by eight
            // FF bytes.
            out += char(Marker::Integer | std::countr_zero(width));
            appendBigEndian(out, std::uint64_t(integer), width);
            break;
        }
        case Value::Type::Real:
            // A real is always written as an 8-byte double, marker 0x23, never as the 4-byte form.
            out += char(Marker::Real | 3);
            appendBigEndian(out, std::bit_cast<std::uint64_t>(value.doubleValue()), 8);
            break;
        case Value::Type::String:
            appendString(out, *value.asString());
            break;
        case Value::Type::Data:
            appendMarker(out, Marker::Data, value.asData()->size());
            out.append(reinterpret_cast<const char*>(value.asData()->data()), value.asData()->size());
            break;
        case Value::Type::Array:
            appendMarker(out, Marker::Array, object.references.size());
            appendReferences(out, object.references, 0, object.references.size());
            break;
        case Value::Type::Dictionary: {
            // The keys were referenced before the values in add, so the first half of the
            // references lists the keys and the second half the values.
            std::size_t pairs = object.references.size() / 2;
            appendMarker(out, Marker::Dictionary, pairs);
            appendReferences(out, object.references, 0, pairs);
            appendReferences(out, object.references, pairs, pairs);
            break;
        }
        }
    }

    BinaryPropertyList::Uids m_uids;
    std::vector<Object> m_objects;
    unsigned m_referenceWidth { 1 };
};

// Reads an untrusted buffer. Every index and offset is range-checked before use, and each method
// returns nothing as soon as anything is out of place.
class Reader {
public:
    explicit Reader(std::string_view bytes)
        : m_bytes(bytes)
    {
    }

    std::optional<Value> document()
    {
        if (!readTrailer())
            return std::nullopt;
        // One flag per object, set while that object is being read beneath itself. object() uses
        // it to reject references that loop.
        m_onPath.assign(m_objectCount, false);
        return object(m_topObject, 0);
    }

private:
    // Performs no bounds check. Callers must first confirm with readTrailer or fits that all
    // `width` bytes lie inside the buffer.
    std::uint64_t bigEndian(std::size_t at, unsigned width) const
    {
        std::uint64_t value = 0;
        for (unsigned i = 0; i < width; ++i)
            value = (value << 8) | static_cast<unsigned char>(m_bytes[at + i]);
        return value;
    }

    bool readTrailer()
    {
        // The smallest acceptable buffer is 41 bytes: the 8-byte header, at least one object byte
        // and the 32-byte trailer.
        if (m_bytes.size() < magic.size() + 1 + trailerSize || m_bytes.substr(0, magic.size()) != magic)
            return false;
        std::size_t trailer = m_bytes.size() - trailerSize;
        m_offsetWidth = static_cast<unsigned char>(m_bytes[trailer + 6]);
        m_referenceWidth = static_cast<unsigned char>(m_bytes[trailer + 7]);
        m_objectCount = bigEndian(trailer + 8, 8);
        m_topObject = bigEndian(trailer + 16, 8);
        m_tableOffset = bigEndian(trailer + 24, 8);
        // The objects lie between the header and the offset table; the table ends at the trailer.
        m_objectsEnd = m_tableOffset;
        // The count check uses division so that count times width cannot overflow. Together with
        // the table position check, it guarantees that every table entry object() reads lies
        // before the trailer.
        return m_offsetWidth >= 1 && m_offsetWidth <= 8 && m_referenceWidth >= 1 && m_referenceWidth <= 8
            && m_tableOffset > magic.size() && m_tableOffset <= trailer && m_objectCount >= 1
            && m_objectCount <= (trailer - m_tableOffset) / m_offsetWidth && m_topObject < m_objectCount;
    }

    // The content's length after a marker: the low four bits, or when they are all set, an
    // integer object that follows. `at` moves past what was read.
    std::optional<std::uint64_t> length(std::uint8_t marker, std::size_t& at) const
    {
        if ((marker & 0x0F) != 0x0F)
            return marker & 0x0F;
        if (at >= m_objectsEnd)
            return std::nullopt;
        std::uint8_t integerMarker = static_cast<unsigned char>(m_bytes[at]);
        // The low nibble can be as high as 15, which would make a width of 32768, so only size
        // codes 0 to 3 (1 to 8 bytes) are accepted for a length.
        unsigned width = 1u << (integerMarker & 0x0F);
        if ((integerMarker & 0xF0) != Marker::Integer || width > 8 || at + 1 + width > m_objectsEnd)
            return std::nullopt;
        std::uint64_t value = bigEndian(at + 1, width);
        at += 1 + width;
        return value;
    }

    // Whether `count` items of `unitSize` bytes fit between `at` and the end of the objects.
    bool fits(std::size_t at, std::uint64_t count, std::size_t unitSize) const
    {
        // Dividing instead of multiplying keeps a huge count from overflowing count times
        // unitSize. Every caller passes a unitSize of at least 1.
        return at <= m_objectsEnd && count <= (m_objectsEnd - at) / unitSize;
    }

    std::optional<Value> integer(std::size_t at, unsigned width) const
    {
        // Of the 16-byte forms, only two are accepted: a zero high half, read as the unsigned low
        // half, and an all-ones high half over a low half with its top bit set, read as that
        // negative int64. Any other value is out of range.
        if (width == 16) {
            // Sixteen bytes hold the unsigned numbers beyond the signed range, or a sign extension.
            std::uint64_t high = bigEndian(at, 8);
            std::uint64_t low = bigEndian(at + 8, 8);
            if (high == 0)
                return Value(low);
            if (high == ~std::uint64_t(0) && (low >> 63) != 0)
                return Value(std::int64_t(low));
            return std::nullopt;
        }
        std::uint64_t value = bigEndian(at, width);
        // Only the 8-byte form is signed, so FF×8 reads as -1, while a 4-byte FFFFFFFF reads as
        // 4294967295.
        return width == 8 ? Value(std::int64_t(value)) : Value(value);
    }

    // Each byte becomes the code point of the same value, so bytes above 0x7F are read as Latin-1
    // rather than rejected.
    static std::string latin1(std::string_view bytes)
    {
        std::string text;
        for (char c : bytes)
            detail::appendUtf8(text, static_cast<unsigned char>(c));
        return text;
    }

    std::string utf16(std::size_t at, std::uint64_t units) const
    {
        std::string text;
        for (std::uint64_t i = 0; i < units; ++i) {
            char32_t code = char32_t(bigEndian(at + 2 * i, 2));
            // A high surrogate joins the next unit only when that unit is a low surrogate. For
            // example, D83D DE00 gives 0x10000 + (0x3D<<10) + 0x200 = U+1F600, and i skips the
            // second unit.
            if (code >= 0xD800 && code <= 0xDBFF && i + 1 < units) {
                char32_t low = char32_t(bigEndian(at + 2 * (i + 1), 2));
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
            detail::appendUtf8(text, code); // a lone surrogate becomes U+FFFD
        }
        return text;
    }

    std::optional<std::uint64_t> reference(std::size_t at) const
    {
        std::uint64_t index = bigEndian(at, m_referenceWidth);
        // Any index at or beyond the object count fails, so object() never reads past the offset
        // table or m_onPath.
        return index < m_objectCount ? std::optional(index) : std::nullopt;
    }

    std::optional<Value> container(std::uint8_t marker, std::size_t at, std::size_t depth)
    {
        auto count = length(marker, at);
        // A set has its own kind but no dictionary marker, so it is read as an array.
        bool isDictionary = (marker & 0xF0) == Marker::Dictionary;
        std::size_t referencesPerEntry = isDictionary ? 2 : 1;
        if (!count || !fits(at, *count, referencesPerEntry * m_referenceWidth))
            return std::nullopt;
        Value result = isDictionary ? Value(kit::Dictionary {}) : Value(kit::Array {});
        for (std::uint64_t i = 0; i < *count; ++i) {
            // In a dictionary the value references follow all `count` key references. With a count
            // of 3 and 1-byte references, entry 1's key is at at+1 and its value at at+4.
            auto valueReference = reference(at + (i + (isDictionary ? *count : 0)) * m_referenceWidth);
            auto element = valueReference ? object(*valueReference, depth + 1) : std::nullopt;
            if (!element)
                return std::nullopt;
            if (!isDictionary) {
                result.append(std::move(*element));
                continue;
            }
            auto keyReference = reference(at + i * m_referenceWidth);
            auto key = keyReference ? object(*keyReference, depth + 1) : std::nullopt;
            // Keys must be strings. A dictionary with any other key fails as a whole rather than
            // dropping that entry.
            if (!key || !key->isString())
                return std::nullopt;
            // A value with no form here (a date) counts as missing.
            if (!element->isNull())
                result.set(*key->asString(), std::move(*element));
        }
        return result;
    }

    std::optional<Value> object(std::uint64_t index, std::size_t depth)
    {
        // Three limits apply: nesting depth, a reference back to an object still being read, and a
        // budget of total objects read. The budget is needed because an object shared by several
        // parents is read again at each reference.
        if (depth >= detail::maximumNestingDepth || m_onPath[index]
            || ++m_objectsRead > detail::expansionBudget(m_bytes.size()))
            return std::nullopt;
        // readTrailer has already checked that the table entry lies in the buffer. The offset it
        // yields is checked on the next line.
        std::size_t at = bigEndian(m_tableOffset + index * m_offsetWidth, m_offsetWidth);
        if (at < magic.size() || at >= m_objectsEnd)
            return std::nullopt;
        // The flag is cleared once the object is read. An object reached by two separate paths is
        // therefore read twice, and only a path that returns to one of its own ancestors fails.
        m_onPath[index] = true;
        auto value = objectAt(at, depth);
        m_onPath[index] = false;
        return value;
    }

    std::optional<Value> objectAt(std::size_t at, std::size_t depth)
    {
        std::uint8_t marker = static_cast<unsigned char>(m_bytes[at++]);
        std::uint8_t low = marker & 0x0F;
        switch (marker & 0xF0) {
        case Marker::Null:
            if (marker == Marker::Null)
                return Value();
            if (marker == Marker::False || marker == Marker::True)
                return Value(marker == Marker::True);
            return std::nullopt;
        case Marker::Integer:
            // Size codes 0 to 4 give 1, 2, 4, 8 or 16 bytes. Anything larger fails.
            if (low > 4 || !fits(at, 1u << low, 1))
                return std::nullopt;
            return integer(at, 1u << low);
        case Marker::Real: {
            if ((low != 2 && low != 3) || !fits(at, 1u << low, 1))
                return std::nullopt;
            if (low == 2)
                return Value(double(std::bit_cast<float>(std::uint32_t(bigEndian(at, 4)))));
            return Value(std::bit_cast<double>(bigEndian(at, 8)));
        }
        case Marker::Date:
            // A date has no form here and counts as missing.
            if (low != 3 || !fits(at, 8, 1))
                return std::nullopt;
            return Value();
        case Marker::Data:
        case Marker::AsciiString:
        case Marker::Utf16String: {
            auto count = length(marker, at);
            std::size_t unitSize = (marker & 0xF0) == Marker::Utf16String ? 2 : 1;
            if (!count || !fits(at, *count, unitSize))
                return std::nullopt;
            std::string_view bytes = m_bytes.substr(at, *count * unitSize);
            if ((marker & 0xF0) == Marker::Data)
                return Value(kit::Data(bytes.begin(), bytes.end()));
            if ((marker & 0xF0) == Marker::AsciiString)
                return Value(latin1(bytes));
            return Value(utf16(at, *count));
        }
        case Marker::Uid: {
            // The width is the low nibble plus one, from 1 to 16 bytes. Above 8 bytes, or above 32
            // bits, the UID fails.
            unsigned width = low + 1u;
            if (!fits(at, width, 1))
                return std::nullopt;
            std::uint64_t uid = width <= 8 ? bigEndian(at, width) : std::numeric_limits<std::uint64_t>::max();
            if (uid > std::numeric_limits<std::uint32_t>::max())
                return std::nullopt;
            return BinaryPropertyList::uidReference(std::uint32_t(uid));
        }
        case Marker::Array:
        case Marker::Set:
        case Marker::Dictionary:
            return container(marker, at, depth);
        // Kinds 0x70, 0x90, 0xB0, 0xE0 and 0xF0 have no meaning here and fail.
        default:
            return std::nullopt;
        }
    }

    std::string_view m_bytes;
    unsigned m_offsetWidth { 0 };
    unsigned m_referenceWidth { 0 };
    std::uint64_t m_objectCount { 0 };
    std::uint64_t m_topObject { 0 };
    std::uint64_t m_tableOffset { 0 };
    std::size_t m_objectsEnd { 0 };
    std::vector<bool> m_onPath;
    std::size_t m_objectsRead { 0 };
};

} // namespace

std::optional<Value> BinaryPropertyList::read(std::string_view bytes)
{
    if (!looksBinary(bytes))
        return std::nullopt;
    return Reader(bytes).document();
}

std::string BinaryPropertyList::write(const Value& value, Uids uids)
{
    return Writer(uids).document(value);
}

Value BinaryPropertyList::uidReference(std::uint32_t index)
{
    // The index is stored as a signed 64-bit integer, which holds every 32-bit value, so uidOf can
    // read it back.
    return Value(kit::Dictionary { { std::string(uidKey), Value(std::int64_t(index)) } });
}

std::optional<std::uint32_t> BinaryPropertyList::uidOf(const Value& value)
{
    const Value& index = value[uidKey];
    // Only a value with exactly one entry counts, so a dictionary with any key besides "CF$UID"
    // stays an ordinary dictionary. The index must also fit in 32 bits without sign.
    if (value.count() != 1 || !index.isInteger() || index.integerValue() < 0
        || index.integerValue() > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return std::uint32_t(index.integerValue());
}

} // namespace kit
