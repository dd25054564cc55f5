#pragma once

namespace kit {
class Button;
class TextField;
} // namespace kit
class KSBSearchTextField;

// What the search box tells its page: every editing event of its text field, the return key and
// its clear button. Main thread only.
class KSBSearchTextFieldDelegate {
public:
    virtual ~KSBSearchTextFieldDelegate() = default;

    // An editing event (begin, change, end, end on return); the clear button already follows the text.
    virtual void KSBSearchFieldSearchValueChanged(KSBSearchTextField& box, kit::TextField& field) = 0;
    // The return key; the answer is the text field's.
    virtual bool KSBSearchFieldTextFieldShouldReturn(KSBSearchTextField& box, kit::TextField& field) = 0;
    // The clear button emptied the text; no editing event told of it.
    virtual void KSBSearchFieldClearClik(KSBSearchTextField& box, kit::Button& button) = 0;
};
