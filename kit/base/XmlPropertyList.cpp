#include "kit/base/XmlPropertyList.h"

#include "kit/base/Base64.h"
#include "kit/base/detail/Limits.h"
#include "kit/base/detail/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

namespace kit {

namespace {

constexpr std::string_view header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

// Base64 lines of data are kept to the width the platform's files use.
constexpr std::size_t dataLineWidth = 76;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Characters XML 1.0 has no form for, not even a reference: standard readers reject a file that
// holds one, so they are written as U+FFFD.
bool isForbiddenInXml(char32_t code)
{
    return (code < 0x20 && code != '\t' && code != '\n' && code != '\r') || code == 0xFFFE || code == 0xFFFF;
}

void appendEscaped(std::string& out, std::string_view text)
{
    std::size_t position = 0;
    while (position < text.size()) {
        char32_t code = detail::nextCodePoint(text, position);
        switch (code) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        // A reader would turn a bare CR into LF.
        case '\r':
            out += "&#x0D;";
            break;
        default:
            detail::appendUtf8(out, isForbiddenInXml(code) ? char32_t { 0xFFFD } : code);
        }
    }
}

std::string realText(double d)
{
    if (std::isnan(d))
        return "nan";
    if (std::isinf(d))
        return d > 0 ? "+infinity" : "-infinity";
    return Value(d).decimalText();
}

class Writer {
public:
    std::string document(const Value& value)
    {
        m_out = header;
        if (value.isNull()) {
            m_out += "<plist version=\"1.0\"/>\n";
            return std::move(m_out);
        }
        m_out += "<plist version=\"1.0\">\n";
        write(value, 0);
        m_out += "</plist>\n";
        return std::move(m_out);
    }

    // The document of an array of these elements, as document() writes it, without copying them,
    // handed to `sink` a piece at a time: the whole text is never held at once.
    bool arrayDocument(const std::vector<const Value*>& elements, const XmlPropertyList::Sink& sink)
    {
        m_sink = &sink;
        m_out = header;
        m_out += "<plist version=\"1.0\">\n";
        writeArray(elements, 0);
        m_out += "</plist>\n";
        return flush();
    }

private:
    // A piece this long goes to the sink as soon as it is complete.
    static constexpr std::size_t kPieceBytes = 1 << 20;

    bool flush()
    {
        m_sinkFailed = m_sinkFailed || !(*m_sink)(m_out);
        m_out.clear();
        return !m_sinkFailed;
    }
    void flushWhenFull()
    {
        if (m_sink && m_out.size() >= kPieceBytes)
            flush();
    }

    template<typename Elements>
    void writeArray(const Elements& elements, std::size_t level)
    {
        auto valueOf = [](const auto& element) -> const Value& {
            if constexpr (std::is_pointer_v<std::decay_t<decltype(element)>>)
                return *element;
            else
                return element;
        };
        bool empty = std::all_of(elements.begin(), elements.end(),
            [&](const auto& element) { return valueOf(element).isNull(); });
        if (!open("array", empty, level))
            return;
        for (const auto& element : elements) {
            if (m_sinkFailed)
                return;
            write(valueOf(element), level + 1);
            flushWhenFull();
        }
        close("array", level);
    }

    void indent(std::size_t level) { m_out.append(level, '\t'); }

    void element(std::string_view name, std::string_view escapedText, std::size_t level)
    {
        indent(level);
        m_out += '<';
        m_out += name;
        m_out += '>';
        m_out += escapedText;
        m_out += "</";
        m_out += name;
        m_out += ">\n";
    }

    void text(std::string_view name, std::string_view text, std::size_t level)
    {
        std::string escaped;
        appendEscaped(escaped, text);
        element(name, escaped, level);
    }

    // Each line's bytes are encoded straight into the text: a line of Base64 is a whole number of
    // groups of three bytes, so the lines are the whole encoding cut at the line width.
    void data(const kit::Data& bytes, std::size_t level)
    {
        static_assert(dataLineWidth % 4 == 0);
        constexpr std::size_t lineBytes = dataLineWidth / 4 * 3;
        const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        indent(level);
        m_out += "<data>\n";
        for (std::size_t start = 0; start < all.size(); start += lineBytes) {
            indent(level);
            Base64::appendEncoded(m_out, all.substr(start, lineBytes));
            m_out += '\n';
        }
        indent(level);
        m_out += "</data>\n";
    }

    // An empty container, or one holding only nulls, is written as an empty element.
    bool open(std::string_view name, bool empty, std::size_t level)
    {
        indent(level);
        m_out += '<';
        m_out += name;
        m_out += empty ? "/>\n" : ">\n";
        return !empty;
    }

    void close(std::string_view name, std::size_t level)
    {
        indent(level);
        m_out += "</";
        m_out += name;
        m_out += ">\n";
    }

    void write(const Value& value, std::size_t level)
    {
        switch (value.type()) {
        case Value::Type::Null:
            break;
        case Value::Type::Boolean:
            indent(level);
            m_out += value.boolValue() ? "<true/>\n" : "<false/>\n";
            break;
        case Value::Type::Integer:
            element("integer", value.decimalText(), level);
            break;
        case Value::Type::Real:
            element("real", realText(value.doubleValue()), level);
            break;
        case Value::Type::String:
            text("string", *value.asString(), level);
            break;
        case Value::Type::Data:
            data(*value.asData(), level);
            break;
        case Value::Type::Array:
            writeArray(*value.asArray(), level);
            break;
        case Value::Type::Dictionary: {
            const kit::Dictionary& dictionary = *value.asDictionary();
            bool empty = std::all_of(dictionary.begin(), dictionary.end(),
                [](const auto& entry) { return entry.second.isNull(); });
            if (!open("dict", empty, level))
                break;
            for (const auto& [key, element] : dictionary) {
                if (element.isNull())
                    continue;
                text("key", key, level + 1);
                write(element, level + 1);
            }
            close("dict", level);
            break;
        }
        }
    }

    std::string m_out;
    const XmlPropertyList::Sink* m_sink { nullptr };
    bool m_sinkFailed { false };
};

// An integer as written: an optional sign and decimal digits, or 0x and hex digits. Beyond the
// signed 64-bit range an unsigned number becomes a real, as in JSON.
std::optional<Value> integerOfText(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    std::uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    constexpr std::uint64_t signedLimit = std::uint64_t(std::numeric_limits<std::int64_t>::max());
    if (negative) {
        if (magnitude > signedLimit + 1)
            return std::nullopt;
        return Value(magnitude == 0 ? std::int64_t(0) : -std::int64_t(magnitude - 1) - 1);
    }
    return Value(magnitude); // a Value made from an unsigned beyond the signed range is a real
}

std::optional<Value> realOfText(std::string_view text)
{
    if (text == "nan" || text == "NaN")
        return Value(std::numeric_limits<double>::quiet_NaN());
    if (text == "+infinity" || text == "infinity" || text == "inf" || text == "+inf")
        return Value(std::numeric_limits<double>::infinity());
    if (text == "-infinity" || text == "-inf")
        return Value(-std::numeric_limits<double>::infinity());
    if (!text.empty() && text[0] == '+')
        text.remove_prefix(1);
    double d = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), d, std::chars_format::general);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(d))
        return std::nullopt;
    return Value(d);
}

struct Tag {
    std::string_view name;
    bool closing { false };
    bool empty { false };
};

// A reader of the property-list subset of XML: the prolog, comments, processing instructions and
// a document type are skipped; elements carry no meaningful attributes; text knows the five
// named entities, character references and CDATA.
class Reader {
public:
    Reader(std::string_view text, XmlPropertyList::BadData badData)
        : m_text(text)
        , m_badData(badData)
    {
    }

    std::optional<Value> document()
    {
        if (m_text.substr(0, 3) == "\xEF\xBB\xBF")
            m_position = 3;
        auto root = nextTag();
        if (!root || root->closing)
            return std::nullopt;
        std::optional<Value> value;
        if (root->name != "plist") {
            value = readValue(*root, 0);
        } else if (root->empty) {
            value = Value();
        } else {
            auto inner = nextTag();
            if (inner && inner->closing && inner->name == "plist")
                value = Value();
            else if (inner && !inner->closing && (value = readValue(*inner, 0)) && !closes(nextTag(), "plist"))
                value.reset();
        }
        skipMarkup();
        if (m_position != m_text.size())
            return std::nullopt;
        return value;
    }

private:
    bool startsWith(std::string_view prefix) const { return m_text.substr(m_position, prefix.size()) == prefix; }

    bool skipPast(std::string_view terminator)
    {
        std::size_t found = m_text.find(terminator, m_position);
        if (found == std::string_view::npos)
            return false;
        m_position = found + terminator.size();
        return true;
    }

    // The declaration's brackets may hold an internal subset with '>' inside.
    bool skipDocumentType()
    {
        int brackets = 0;
        for (; m_position < m_text.size(); ++m_position) {
            char c = m_text[m_position];
            brackets += c == '[' ? 1 : c == ']' ? -1 : 0;
            if (c == '>' && brackets <= 0) {
                ++m_position;
                return true;
            }
        }
        return false;
    }

    // White space, comments, processing instructions and the document type between elements.
    bool skipMarkup()
    {
        while (m_position < m_text.size()) {
            if (isSpace(m_text[m_position])) {
                ++m_position;
            } else if (startsWith("<!--")) {
                if (!skipPast("-->"))
                    return false;
            } else if (startsWith("<?")) {
                if (!skipPast("?>"))
                    return false;
            } else if (startsWith("<!DOCTYPE")) {
                if (!skipDocumentType())
                    return false;
            } else {
                return true;
            }
        }
        return true;
    }

    static bool isNameCharacter(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
            || c == '.' || c == ':';
    }

    std::optional<Tag> nextTag()
    {
        if (!skipMarkup() || !startsWith("<"))
            return std::nullopt;
        ++m_position;
        Tag tag;
        if (startsWith("/")) {
            tag.closing = true;
            ++m_position;
        }
        std::size_t start = m_position;
        while (m_position < m_text.size() && isNameCharacter(m_text[m_position]))
            ++m_position;
        tag.name = m_text.substr(start, m_position - start);
        if (tag.name.empty())
            return std::nullopt;
        // Attributes are skipped; a quoted value may hold '>'.
        char quote = 0;
        for (; m_position < m_text.size(); ++m_position) {
            char c = m_text[m_position];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                tag.empty = m_text[m_position - 1] == '/';
                ++m_position;
                if (tag.closing && tag.empty)
                    return std::nullopt;
                return tag;
            }
        }
        return std::nullopt;
    }

    static bool closes(const std::optional<Tag>& tag, std::string_view name)
    {
        return tag && tag->closing && tag->name == name;
    }

    bool readReference(std::string& out)
    {
        // The longest reference is "&#x10FFFF;"; looking no further keeps a run of '&' linear.
        std::size_t end = m_text.substr(0, m_position + 12).find(';', m_position);
        if (end == std::string_view::npos)
            return false;
        std::string_view name = m_text.substr(m_position + 1, end - m_position - 1);
        m_position = end + 1;
        static constexpr std::pair<std::string_view, char> named[] = {
            { "amp", '&' },
            { "lt", '<' },
            { "gt", '>' },
            { "quot", '"' },
            { "apos", '\'' },
        };
        for (const auto& [entity, character] : named) {
            if (name == entity) {
                out += character;
                return true;
            }
        }
        if (name.size() < 2 || name[0] != '#')
            return false;
        int base = name[1] == 'x' ? 16 : 10;
        name.remove_prefix(base == 16 ? 2 : 1);
        std::uint32_t code = 0;
        auto [ptr, error] = std::from_chars(name.data(), name.data() + name.size(), code, base);
        if (name.empty() || error != std::errc() || ptr != name.data() + name.size() || code > 0x10FFFF
            || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        detail::appendUtf8(out, code);
        return true;
    }

    // The characters from here up to the next markup, reference or CR. Each is looked for with one
    // scan of memory, '&' and CR only before the next '<': a long text is never scanned character by
    // character against a set, nor the rest of the file for a character it lacks.
    std::string_view plainRun() const
    {
        std::string_view rest = m_text.substr(m_position);
        rest = rest.substr(0, rest.find('<'));
        return rest.substr(0, std::min(rest.find('&'), rest.find('\r')));
    }

    // The character data of an element up to and including its closing tag.
    std::optional<std::string> readText(const Tag& open)
    {
        std::string out;
        if (open.empty)
            return out;
        while (m_position < m_text.size()) {
            char c = m_text[m_position];
            if (c == '&') {
                if (!readReference(out))
                    return std::nullopt;
            } else if (startsWith("<![CDATA[")) {
                std::size_t start = m_position + 9;
                if (!skipPast("]]>"))
                    return std::nullopt;
                out.append(m_text.substr(start, m_position - 3 - start));
            } else if (startsWith("<!--")) {
                if (!skipPast("-->"))
                    return std::nullopt;
            } else if (c == '<') {
                if (!closes(nextTag(), open.name))
                    return std::nullopt;
                return out;
            } else if (c == '\r') {
                // XML reads a line end of CR LF or a lone CR as LF.
                out += '\n';
                m_position += startsWith("\r\n") ? 2 : 1;
            } else {
                // The plain characters up to the next markup, reference or CR, at once (a poster's
                // Base64 is tens of kilobytes).
                std::string_view run = plainRun();
                out.append(run);
                m_position += run.size();
            }
        }
        return std::nullopt;
    }

    // Data's Base64 as the writer makes it, plain characters up to the closing tag, is decoded where it
    // lies; text with references, CDATA or comments is gathered first.
    std::optional<Value> readData(const Tag& open)
    {
        std::string_view base64;
        std::optional<std::string> gathered;
        if (!open.empty) {
            base64 = plainRun();
            if (m_text.substr(m_position + base64.size(), 2) == "</") {
                m_position += base64.size();
                if (!closes(nextTag(), open.name))
                    return std::nullopt;
            } else if ((gathered = readText(open))) {
                base64 = *gathered;
            } else {
                return std::nullopt;
            }
        }
        kit::Data bytes;
        if (Base64::decodeAppending(base64, bytes))
            return Value(std::move(bytes));
        if (m_badData == XmlPropertyList::BadData::ReadsAsMissing)
            return Value();
        return std::nullopt;
    }

    std::optional<Value> readContainer(const Tag& open, std::size_t depth)
    {
        bool isDictionary = open.name == "dict";
        Value container = isDictionary ? Value(kit::Dictionary {}) : Value(kit::Array {});
        if (open.empty)
            return container;
        for (;;) {
            auto tag = nextTag();
            if (closes(tag, open.name))
                return container;
            if (!tag || tag->closing)
                return std::nullopt;
            std::optional<std::string> key;
            if (isDictionary) {
                if (tag->name != "key" || !(key = readText(*tag)) || !(tag = nextTag()) || tag->closing)
                    return std::nullopt;
            }
            auto element = readValue(*tag, depth + 1);
            if (!element)
                return std::nullopt;
            // A value with no form here (a date), or one read as missing, counts as missing: no key
            // of a dictionary, a null in an array.
            if (!isDictionary)
                container.append(std::move(*element));
            else if (!element->isNull())
                container.set(*key, std::move(*element));
        }
    }

    std::optional<Value> readValue(const Tag& open, std::size_t depth)
    {
        if (depth >= detail::maximumNestingDepth)
            return std::nullopt;
        if (open.name == "dict" || open.name == "array")
            return readContainer(open, depth);
        if (open.name == "true" || open.name == "false") {
            auto text = readText(open);
            if (!text || !trimmed(*text).empty())
                return std::nullopt;
            return Value(open.name == "true");
        }
        if (open.name == "data")
            return readData(open);
        auto text = readText(open);
        if (!text)
            return std::nullopt;
        if (open.name == "string")
            return Value(std::move(*text));
        if (open.name == "integer")
            return integerOfText(trimmed(*text));
        if (open.name == "real")
            return realOfText(trimmed(*text));
        if (open.name == "date")
            return Value();
        return std::nullopt;
    }

    std::string_view m_text;
    XmlPropertyList::BadData m_badData;
    std::size_t m_position { 0 };
};

} // namespace

std::optional<Value> XmlPropertyList::read(std::string_view text, BadData badData)
{
    return Reader(text, badData).document();
}

std::string XmlPropertyList::write(const Value& value)
{
    return Writer().document(value);
}

bool XmlPropertyList::writeArray(const std::vector<const Value*>& elements, const Sink& sink)
{
    return Writer().arrayDocument(elements, sink);
}

} // namespace kit
