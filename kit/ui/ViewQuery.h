#pragma once

#include <optional>
#include <string>

namespace kit {

class View;

// What the automation driver looks for: every criterion given must hold. Texts match whole.
struct ViewQuery {
    // A label's text or a button's title.
    std::optional<std::string> text;
    // A button's title.
    std::optional<std::string> title;
    // The view's class, with or without its namespace ("Button", "kit::Button").
    std::optional<std::string> className;
    std::optional<int> tag;
    // The name of a picture the view shows.
    std::optional<std::string> imageName;

    static ViewQuery byText(std::string text);
    static ViewQuery byTitle(std::string title);
    static ViewQuery byClass(std::string className);
    static ViewQuery byTag(int tag);
    static ViewQuery byImage(std::string imageName);

    bool matches(const View& view) const;
    std::string description() const;
};

} // namespace kit
