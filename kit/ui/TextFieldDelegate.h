#pragma once

#include <cstddef>
#include <string_view>

namespace kit {

class TextField;

// A span of a text field's text in UTF-16 code units, as the platform counts characters.
struct TextRange {
    std::size_t location { 0 };
    std::size_t length { 0 };

    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// What a text field asks and tells as it is edited, in this order: should begin, did begin,
// then for each edit should change (and the field's editing-changed event), should return for
// the return key, should end, did end. Every question answers yes unless overridden.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;

    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) { }
    // `range` of the present text is about to become `replacement`; false drops the edit.
    virtual bool textFieldShouldChangeCharacters(TextField&, TextRange /*range*/, std::string_view /*replacement*/)
    {
        return true;
    }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) { }
};

} // namespace kit
