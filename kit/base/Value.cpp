/*
 * Implements the dynamic value as a variant whose alternatives follow the order of Value::Type, so
 * type() is just the variant index. The integer, double and boolean readings take a number
 * directly and parse a string with local text rules that stop at the first character they cannot
 * use instead of failing; every other kind reads as zero or false. Data bytes sit behind a shared
 * pointer to const, so copies of a Value share them, and equality compares them by content.
 * Look-ups hand back a reference to one process-wide null rather than throwing, and set and append
 * replace a value of the wrong kind with an empty container.
 */
#include "kit/base/Value.h"

#include "kit/base/NeverDestroyed.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace kit {

namespace {

// The blanks a number's text may start with.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view skipBlanks(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return text.substr(i);
}

// Takes an optional sign off the front of a text; true when it was a minus.
bool takeSign(std::string_view& text)
{
    // Only one sign is taken: in "--5" the integer loop meets '-' at once and reads 0.
    if (text.empty() || (text[0] != '+' && text[0] != '-'))
        return false;
    bool negative = text[0] == '-';
    text.remove_prefix(1);
    return negative;
}

// Leading blanks, an optional sign, digits; saturates at the 64-bit limits like the platform does.
std::int64_t integerOfText(std::string_view text)
{
    text = skipBlanks(text);
    bool negative = takeSign(text);
    std::uint64_t magnitude = 0;
    // The negative limit is one larger because 2^63 is a valid negative magnitude with no positive
    // int64 counterpart; holding magnitude unsigned lets it reach that value.
    std::uint64_t const limit = negative ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                         : std::uint64_t(std::numeric_limits<std::int64_t>::max());
    for (char c : text) {
        if (!isDigit(c))
            break;
        unsigned digit = unsigned(c - '0');
        // Tests magnitude * 10 + digit > limit without overflowing: for the positive limit,
        // magnitude 922337203685477580 with digit 8 exceeds (limit - 8) / 10 = 922337203685477579
        // and saturates, while digit 7 passes and lands exactly on the limit.
        if (magnitude > (limit - digit) / 10) {
            magnitude = limit;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    // Negating through magnitude - 1 turns a magnitude of 2^63 into the minimum without ever
    // holding +2^63 in a signed type.
    if (negative)
        return magnitude == 0 ? 0 : -std::int64_t(magnitude - 1) - 1;
    return std::int64_t(magnitude);
}

// Whether an out-of-range decimal number is too large (rather than too small): its leading digit
// sits at or above the units place once the exponent is applied.
bool overflowsUpward(std::string_view number)
{
    std::size_t exponentAt = number.find_first_of("eE");
    std::string_view mantissa = number.substr(0, exponentAt);
    std::int64_t place = 0;
    std::size_t firstSignificant = mantissa.find_first_of("123456789");
    std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    // place is the power of ten of the first non-zero digit: "123.4" gives 2 (point at 3, digit at
    // 0), "0.005" gives -3 (point at 1, digit at 4).
    if (firstSignificant != std::string_view::npos)
        place = firstSignificant < point ? std::int64_t(point - firstSignificant) - 1
                                         : -std::int64_t(firstSignificant - point);
    if (exponentAt != std::string_view::npos)
        place += std::clamp<std::int64_t>(integerOfText(number.substr(exponentAt + 1)), -1'000'000'000, 1'000'000'000);
    return place >= 0;
}

// The leading decimal number of a text: blanks, sign, digits, an optional fraction and exponent.
double doubleOfText(std::string_view text)
{
    text = skipBlanks(text);
    bool negative = takeSign(text);
    std::size_t end = 0;
    auto skipDigits = [&] {
        std::size_t start = end;
        while (end < text.size() && isDigit(text[end]))
            ++end;
        return end - start;
    };
    std::size_t digits = skipDigits();
    if (end < text.size() && text[end] == '.') {
        ++end;
        digits += skipDigits();
    }
    // A text with no digits before or after the point, such as "." or "e5", reads as 0.
    if (digits == 0)
        return 0;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t mark = end++;
        if (end < text.size() && (text[end] == '+' || text[end] == '-'))
            ++end;
        // An 'e' with no digits after it and its optional sign is not part of the number, so end
        // goes back to the mark: "1.5e" and "2e+" read as 1.5 and 2.
        if (skipDigits() == 0)
            end = mark;
    }
    double result = 0;
    // from_chars sees only the span checked above and never the sign, which was taken earlier and
    // is put back at the end.
    auto error = std::from_chars(text.data(), text.data() + end, result).ec;
    // from_chars leaves the result untouched on a range error, so it is set here: "1e400" gives
    // place 400 and infinity, "1e-400" gives place -400 and 0.
    if (error == std::errc::result_out_of_range)
        result = overflowsUpward(text.substr(0, end)) ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -result : result;
}

// The boolean rule of a text: after blanks, a sign and zeros, the first character is Y, y, T, t or 1-9.
bool boolOfText(std::string_view text)
{
    text = skipBlanks(text);
    takeSign(text);
    // Skipping zeros makes "007" true and "000" or "-0" false; "0.5" is false because '.' follows
    // the zeros.
    while (!text.empty() && text[0] == '0')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    char c = text[0];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// A real truncated to an integer, without the undefined behaviour of an out-of-range cast.
std::int64_t truncate(double d)
{
    if (std::isnan(d))
        return 0;
    // 9223372036854775808.0 is 2^63, the first double past the int64 maximum; -2^63 itself fits,
    // hence a strict comparison on the lower bound.
    if (d >= 9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::max();
    if (d < -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(d);
}

std::string shortestText(double d)
{
    // to_chars with no format writes the shortest text that reads back to the same double, far
    // shorter than this buffer.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::string(buffer, result.ptr);
}

Value valueOfUnsigned(unsigned long long i)
{
    // Values above the int64 maximum become reals, so 2^64 - 1 turns into 2^64 as a double rather
    // than wrapping to a negative integer.
    if (i > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        return Value(double(i));
    return Value(static_cast<long long>(i));
}

void appendQuoted(std::string& out, std::string_view text)
{
    static char const hex[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += hex[(c >> 4) & 0xf];
                out += hex[c & 0xf];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void describe(const Value& value, std::string& out)
{
    static char const hex[] = "0123456789abcdef";
    switch (value.type()) {
    case Value::Type::Null:
        out += "null";
        break;
    case Value::Type::Boolean:
        out += value.boolValue() ? "true" : "false";
        break;
    case Value::Type::Integer:
        out += value.decimalText();
        break;
    case Value::Type::Real: {
        // A whole real is shown with its fraction, so that it is not taken for an integer.
        std::string text = value.decimalText();
        out += text;
        // So 3.0, written "3", becomes "3.0" and "-0" becomes "-0.0"; texts holding a point, an
        // exponent or letters such as "inf" are left as they are.
        if (text.find_first_not_of("-0123456789") == std::string::npos)
            out += ".0";
        break;
    }
    case Value::Type::String:
        appendQuoted(out, *value.asString());
        break;
    case Value::Type::Data:
        out += '<';
        // Bytes print as lower-case hex pairs between angle brackets, so 0x0A 0xFF gives <0aff>.
        for (std::uint8_t byte : *value.asData()) {
            out += hex[byte >> 4];
            out += hex[byte & 0xf];
        }
        out += '>';
        break;
    case Value::Type::Array: {
        out += '[';
        bool first = true;
        for (const Value& element : *value.asArray()) {
            out += first ? "" : ", ";
            first = false;
            describe(element, out);
        }
        out += ']';
        break;
    }
    case Value::Type::Dictionary: {
        out += '{';
        bool first = true;
        // Entries come out in key order because the dictionary is a sorted map.
        for (const auto& [key, element] : *value.asDictionary()) {
            out += first ? "" : ", ";
            first = false;
            appendQuoted(out, key);
            out += ": ";
            describe(element, out);
        }
        out += '}';
        break;
    }
    }
}

} // namespace

Value::Value(bool b)
    : m_storage(b)
{
}
// Every signed integer type widens to int64.
Value::Value(int i)
    : m_storage(std::int64_t(i))
{
}
Value::Value(unsigned i)
    : m_storage(std::int64_t(i))
{
}
Value::Value(long i)
    : m_storage(std::int64_t(i))
{
}
Value::Value(long long i)
    : m_storage(std::int64_t(i))
{
}
// These types may exceed the int64 range, so they go through valueOfUnsigned and may come out as a
// real.
Value::Value(unsigned long i)
    : Value(valueOfUnsigned(i))
{
}
Value::Value(unsigned long long i)
    : Value(valueOfUnsigned(i))
{
}
Value::Value(double d)
    : m_storage(d)
{
}
// A null C string becomes the empty string.
Value::Value(const char* s)
    : m_storage(std::string(s ? s : ""))
{
}
Value::Value(std::string s)
    : m_storage(std::move(s))
{
}
Value::Value(std::string_view s)
    : m_storage(std::string(s))
{
}
// The bytes are moved behind a shared pointer to const, so later copies of this Value share them
// instead of copying.
Value::Value(kit::Data d)
    : m_storage(std::make_shared<const kit::Data>(std::move(d)))
{
}
Value::Value(kit::Array a)
    : m_storage(std::move(a))
{
}
Value::Value(kit::Dictionary d)
    : m_storage(std::move(d))
{
}

Value::Type Value::type() const
{
    // The variant's alternatives are listed in the order of Type.
    return static_cast<Type>(m_storage.index());
}

const std::string* Value::asString() const
{
    return std::get_if<std::string>(&m_storage);
}
const kit::Data* Value::asData() const
{
    // Data lives behind a shared pointer, so the view is that pointer's target.
    const auto* data = std::get_if<std::shared_ptr<const kit::Data>>(&m_storage);
    return data ? data->get() : nullptr;
}
const kit::Array* Value::asArray() const
{
    return std::get_if<kit::Array>(&m_storage);
}
kit::Array* Value::asArray()
{
    return std::get_if<kit::Array>(&m_storage);
}
const kit::Dictionary* Value::asDictionary() const
{
    return std::get_if<kit::Dictionary>(&m_storage);
}
kit::Dictionary* Value::asDictionary()
{
    return std::get_if<kit::Dictionary>(&m_storage);
}

std::int64_t Value::integerValue() const
{
    // Null, data, arrays and dictionaries all fall through to 0.
    switch (type()) {
    case Type::Boolean:
        return std::get<bool>(m_storage) ? 1 : 0;
    case Type::Integer:
        return std::get<std::int64_t>(m_storage);
    case Type::Real:
        return truncate(std::get<double>(m_storage));
    case Type::String:
        return integerOfText(std::get<std::string>(m_storage));
    default:
        return 0;
    }
}

double Value::doubleValue() const
{
    switch (type()) {
    case Type::Boolean:
        return std::get<bool>(m_storage) ? 1 : 0;
    case Type::Integer:
        return double(std::get<std::int64_t>(m_storage));
    case Type::Real:
        return std::get<double>(m_storage);
    case Type::String:
        return doubleOfText(std::get<std::string>(m_storage));
    default:
        return 0;
    }
}

bool Value::boolValue() const
{
    switch (type()) {
    case Type::Boolean:
        return std::get<bool>(m_storage);
    case Type::Integer:
        return std::get<std::int64_t>(m_storage) != 0;
    case Type::Real:
        return std::get<double>(m_storage) != 0;
    case Type::String:
        return boolOfText(std::get<std::string>(m_storage));
    default:
        return false;
    }
}

std::string Value::stringValue() const
{
    const std::string* text = asString();
    return text ? *text : std::string();
}

std::string Value::decimalText() const
{
    switch (type()) {
    case Type::Boolean:
        return std::get<bool>(m_storage) ? "1" : "0";
    case Type::Integer:
        return std::to_string(std::get<std::int64_t>(m_storage));
    case Type::Real:
        return shortestText(std::get<double>(m_storage));
    case Type::String:
        return std::get<std::string>(m_storage);
    default:
        return {};
    }
}

std::string Value::description() const
{
    std::string out;
    describe(*this, out);
    return out;
}

// The result points into this value's dictionary and lasts only while that entry does; a miss
// returns the process-wide null, which is never destroyed.
const Value& Value::operator[](std::string_view key) const
{
    const kit::Dictionary* dictionary = asDictionary();
    if (!dictionary)
        return null();
    auto found = dictionary->find(key);
    return found == dictionary->end() ? null() : found->second;
}

const Value& Value::operator[](std::size_t index) const
{
    const kit::Array* array = asArray();
    if (!array || index >= array->size())
        return null();
    return (*array)[index];
}

const Value& Value::at(std::initializer_list<std::string_view> path) const
{
    const Value* current = this;
    // Once a step misses or meets a non-dictionary, every later step stays on null: {"a", "b"} on
    // {"a": 5} gives null.
    for (std::string_view key : path)
        current = &(*current)[key];
    return *current;
}

bool Value::contains(std::string_view key) const
{
    const kit::Dictionary* dictionary = asDictionary();
    return dictionary && dictionary->find(key) != dictionary->end();
}

std::size_t Value::count() const
{
    if (const kit::Array* array = asArray())
        return array->size();
    if (const kit::Dictionary* dictionary = asDictionary())
        return dictionary->size();
    return 0;
}

void Value::set(std::string_view key, Value value)
{
    // Any other kind, even an array with elements, is discarded.
    if (!isDictionary())
        m_storage = kit::Dictionary {};
    auto& dictionary = std::get<kit::Dictionary>(m_storage);
    // Lookup by string_view works because the map compares with std::less<>; a key is copied into
    // a std::string only when it is inserted.
    auto found = dictionary.find(key);
    if (found != dictionary.end())
        found->second = std::move(value);
    else
        dictionary.emplace(std::string(key), std::move(value));
}

void Value::remove(std::string_view key)
{
    if (kit::Dictionary* dictionary = asDictionary()) {
        auto found = dictionary->find(key);
        if (found != dictionary->end())
            dictionary->erase(found);
    }
}

void Value::append(Value value)
{
    // Any other kind, even a dictionary with entries, is discarded.
    if (!isArray())
        m_storage = kit::Array {};
    std::get<kit::Array>(m_storage).push_back(std::move(value));
}

bool operator==(const Value& a, const Value& b)
{
    // Data by its bytes, not by where they are held.
    if (a.isData() && b.isData())
        return *a.asData() == *b.asData();
    // The variant compares alternative index first, so integer 1 and real 1.0 are unequal; arrays
    // and dictionaries compare element by element through this operator, so nested data also
    // compares by bytes.
    return a.m_storage == b.m_storage;
}

const Value& Value::null()
{
    // Any thread may still read a missing value while the process ends.
    static const NeverDestroyed<Value> value;
    return *value;
}

} // namespace kit
