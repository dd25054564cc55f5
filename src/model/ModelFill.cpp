/*
 * Reads one key of a reply object as a text-or-number value, a boolean or a dictionary.
 */
#include "src/model/ModelFill.h"

kit::Value ModelFill::value(const kit::Value& object, std::string_view key)
{
    const kit::Value& found = object[key];
    if (found.isString() || found.isNumber())
        return found;
    // A wrong kind returns an empty value, so assigning it clears the field.
    return {};
}

bool ModelFill::flag(const kit::Value& object, std::string_view key)
{
    return object[key].boolValue();
}

kit::Value ModelFill::dictionary(const kit::Value& object, std::string_view key)
{
    const kit::Value& found = object[key];
    if (found.isDictionary())
        return found;
    return {};
}
