#pragma once

#include "kit/ui/Geometry.h"
#include "kit/ui/Key.h"

#include <string_view>

namespace kit {

// Something that takes typed text: the focused text field (the window keeps which one). The
// keyboard and the input method deliver through it: committed text (the return key as "\n"),
// backspace, the other editing keys, and the composition in progress.
class TextInputTarget {
public:
    virtual ~TextInputTarget() = default;

    virtual void insertText(std::string_view text) = 0;
    virtual void deleteBackward() = 0;
    virtual bool hasText() const = 0;
    // Asked to give the keyboard up because another input wants it; false keeps it.
    virtual bool resignFirstResponder() { return true; }
    // An editing key other than Return and Backspace (Delete, the arrows, line start and end,
    // select all, copy, cut, paste); `extendSelection` when Shift is held.
    virtual void pressEditingKey(Key, bool /*extendSelection*/) { }
    // The input method's composition, shown in place until insertText commits it; empty ends it.
    virtual void setMarkedText(std::string_view) { }
    // Where the caret is, in window points, so the input method can place its candidates there.
    virtual Rect textInputRect() const { return {}; }
};

} // namespace kit
