/*
 * Builds queries with a single criterion each and tests a view against every criterion a query
 * carries. The cheap checks come first (tag, then class name); only after them is the view asked
 * for its automation properties. description() writes the criteria out for messages.
 */
#include "kit/ui/ViewQuery.h"

#include "kit/ui/AutomationDriver.h"
#include "kit/ui/View.h"

#include <algorithm>

namespace kit {

namespace {

bool hasProperty(const AutomationProperties& properties, std::initializer_list<std::string_view> names,
    const std::string& value)
{
    // True when any pair has one of `names` as its name and exactly `value` as its value. The
    // comparison is case-sensitive and over the whole string.
    return std::any_of(properties.begin(), properties.end(), [&](const auto& property) {
        return property.second == value && std::find(names.begin(), names.end(), property.first) != names.end();
    });
}

} // namespace

ViewQuery ViewQuery::byText(std::string text)
{
    ViewQuery query;
    query.text = std::move(text);
    return query;
}

ViewQuery ViewQuery::byTitle(std::string title)
{
    ViewQuery query;
    query.title = std::move(title);
    return query;
}

ViewQuery ViewQuery::byClass(std::string className)
{
    ViewQuery query;
    query.className = std::move(className);
    return query;
}

ViewQuery ViewQuery::byTag(int tag)
{
    ViewQuery query;
    query.tag = tag;
    return query;
}

ViewQuery ViewQuery::byImage(std::string imageName)
{
    ViewQuery query;
    query.imageName = std::move(imageName);
    return query;
}

bool ViewQuery::matches(const View& view) const
{
    if (tag && view.tag() != *tag)
        return false;
    if (className) {
        std::string name = AutomationDriver::className(view);
        // A bare class name matches after a "::". For example, "kit::Button" matches "Button" (11
        // > 6 + 2), while "kit::MyButton" does not. The length test also rejects "::Button", which
        // has nothing before the "::".
        bool same = name == *className || (name.size() > className->size() + 2 && name.ends_with("::" + *className));
        if (!same)
            return false;
    }
    // A query with only a tag or a class needs no properties, and a query with nothing set matches
    // every view.
    if (!text && !title && !imageName)
        return true;
    AutomationProperties properties;
    view.automationProperties(properties);
    // Text may be found in a "title" property as well, so byText also finds a button by its title.
    if (text && !hasProperty(properties, { "text", "title" }, *text))
        return false;
    if (title && !hasProperty(properties, { "title" }, *title))
        return false;
    return !imageName || hasProperty(properties, { "image" }, *imageName);
}

std::string ViewQuery::description() const
{
    std::string description;
    // Writes space-separated name="value" pairs in a fixed order, without escaping the values. For
    // example, byTag(3) gives tag="3".
    auto add = [&](const char* name, const std::string& value) {
        if (!description.empty())
            description += ' ';
        description += std::string(name) + "=\"" + value + '"';
    };
    if (text)
        add("text", *text);
    if (title)
        add("title", *title);
    if (className)
        add("class", *className);
    if (tag)
        add("tag", std::to_string(*tag));
    if (imageName)
        add("image", *imageName);
    return description.empty() ? "any view" : description;
}

} // namespace kit
