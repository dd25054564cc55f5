#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// A line of text being edited and its selection: an anchor where the selection began and the
// caret at its moving end (equal when nothing is selected), both byte offsets that only ever
// stand between whole characters (grapheme clusters), so no edit splits an emoji or a letter
// from its marks.
class EditableText {
public:
    enum class Motion { Backward, Forward, LineStart, LineEnd };
    struct Span {
        std::size_t start { 0 };
        std::size_t end { 0 };
        bool empty() const { return start == end; }
        friend bool operator==(const Span&, const Span&) = default;
    };

    EditableText();

    const std::string& text() const { return m_text; }
    // Replaces everything; the caret goes to the end.
    void setText(std::string text);

    std::size_t caret() const { return m_caret; }
    std::size_t anchor() const { return m_anchor; }
    Span selection() const;
    bool hasSelection() const { return m_anchor != m_caret; }
    std::string_view selectedText() const;

    // Moves the caret by one character or to an end of the line; extending keeps the anchor.
    // Without extending, a selection collapses to its start (backward) or its end (forward).
    void move(Motion motion, bool extend);
    // Selects from `anchor` to `caret`, each put on the nearest caret stop.
    void select(std::size_t anchor, std::size_t caret);
    void selectAll();
    // What Backspace (backward) or Delete (forward) removes: the selection, else the character
    // next to the caret; empty at the text's edge.
    Span deletion(bool forward) const;
    // Puts `replacement` in place of `span`; the caret follows the replacement.
    void replace(Span span, std::string_view replacement);

private:
    std::size_t nearestStop(std::size_t offset) const;
    std::size_t stopBefore(std::size_t offset) const;
    std::size_t stopAfter(std::size_t offset) const;

    std::string m_text;
    std::vector<std::size_t> m_stops;
    std::size_t m_anchor { 0 };
    std::size_t m_caret { 0 };
};

} // namespace kit
