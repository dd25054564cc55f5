/*
 * Forwards property-list reading and writing to the binary or XML implementation. Reading chooses
 * the format from the leading bytes, and each writer passes its arguments through unchanged.
 */
#include "kit/base/PropertyList.h"

#include "kit/base/BinaryPropertyList.h"
#include "kit/base/XmlPropertyList.h"

namespace kit {

std::optional<Value> PropertyList::read(std::string_view bytes, BadData badData)
{
    // Only the XML reader receives badData, so the choice does not affect binary input.
    if (BinaryPropertyList::looksBinary(bytes))
        return BinaryPropertyList::read(bytes);
    return XmlPropertyList::read(bytes, badData);
}

std::string PropertyList::writeXml(const Value& value)
{
    return XmlPropertyList::write(value);
}

bool PropertyList::writeXmlArray(const std::vector<const Value*>& elements,
    const std::function<bool(std::string_view piece)>& sink)
{
    return XmlPropertyList::writeArray(elements, sink);
}

std::string PropertyList::writeBinary(const Value& value)
{
    return BinaryPropertyList::write(value);
}

} // namespace kit
