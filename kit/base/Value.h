#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kit {

class Value;
using Array = std::vector<Value>;
using Dictionary = std::map<std::string, Value, std::less<>>;
using Data = std::vector<std::uint8_t>;

// The one dynamic value that carries replies, records, defaults and property lists.
// A number stays a number and a text stays a text, exactly as parsed. No accessor throws:
// a value of the wrong kind reads as missing (null, 0, empty). Data is never changed in place, so
// its bytes are shared: a copy of a value (a record with its poster) never copies them.
class Value {
public:
    enum class Type { Null, Boolean, Integer, Real, String, Data, Array, Dictionary };

    Value() = default;
    Value(std::nullptr_t) { }
    Value(bool b);
    Value(int i);
    Value(unsigned i);
    Value(long i);
    Value(long long i);
    Value(unsigned long i);
    Value(unsigned long long i);
    Value(double d);
    Value(const char* s);
    Value(std::string s);
    Value(std::string_view s);
    Value(kit::Data d);
    Value(kit::Array a);
    Value(kit::Dictionary d);

    Type type() const;
    bool isNull() const { return type() == Type::Null; }
    bool isBoolean() const { return type() == Type::Boolean; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isBoolean() || isInteger() || isReal(); }
    bool isString() const { return type() == Type::String; }
    bool isData() const { return type() == Type::Data; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }

    // Typed views; nullptr when the value is of another kind.
    const std::string* asString() const;
    const kit::Data* asData() const;
    const kit::Array* asArray() const;
    kit::Array* asArray();
    const kit::Dictionary* asDictionary() const;
    kit::Dictionary* asDictionary();

    // Integer value: a number truncated, a text read as leading blanks, optional sign, digits
    // ("  -12abc" is -12, "abc" is 0); anything else 0.
    std::int64_t integerValue() const;
    // Double value: a number, or a text's leading decimal number; anything else 0.
    double doubleValue() const;
    // Boolean value: true, a non-zero number, or a text whose first character after leading
    // blanks, an optional sign and zeros is Y, y, T, t or 1-9.
    bool boolValue() const;
    // The text itself for a string, empty for anything else.
    std::string stringValue() const;
    // Decimal text of a number (integers without a fraction, reals in shortest form, booleans
    // as 1 or 0), the text itself for a string, empty otherwise. How an id is matched by its text.
    std::string decimalText() const;
    // A readable description of any value (for tests and diagnostics).
    std::string description() const;

    // Safe look-ups: a missing key, an index out of range or a value of the wrong kind gives null.
    const Value& operator[](std::string_view key) const;
    const Value& operator[](std::size_t index) const;
    const Value& at(std::initializer_list<std::string_view> path) const;
    bool contains(std::string_view key) const;
    std::size_t count() const; // elements of an array or dictionary, else 0

    // Mutation. set() turns a non-dictionary into an empty dictionary first; append() likewise
    // turns a non-array into an empty array first.
    void set(std::string_view key, Value value);
    void remove(std::string_view key);
    void append(Value value);

    friend bool operator==(const Value& a, const Value& b);

    static const Value& null();

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, std::shared_ptr<const kit::Data>, kit::Array,
        kit::Dictionary>
        m_storage;
};

} // namespace kit
