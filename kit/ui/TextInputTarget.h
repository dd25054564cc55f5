#pragma once

#include "kit/ui/Geometry.h"

#include <string_view>

namespace kit {

// Something that takes typed text: the focused text field (the window keeps which one). The
// keyboard and the input method deliver through it: committed text (the return key as "\n"),
// backspace, and the composition in progress.
class TextInputTarget {
public:
    virtual ~TextInputTarget() = default;

    virtual void insertText(std::string_view text) = 0;
    virtual void deleteBackward() = 0;
    virtual bool hasText() const = 0;
    // Asked to give the keyboard up because another input wants it; false keeps it.
    virtual bool resignFirstResponder() { return true; }
    // The input method's composition, shown in place until insertText commits it; empty ends it.
    virtual void setMarkedText(std::string_view) { }
    // Where the text sits, in window points, so the input method can place its candidates.
    virtual Rect textInputRect() const { return {}; }
};

} // namespace kit
