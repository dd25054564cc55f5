/*
 * Keeps the text together with its sorted caret stops from TextLayout, recomputed on each change.
 * Every caret and anchor update goes through nearestStop, stopBefore or stopAfter, so both stay on
 * a stop.
 */
#include "kit/ui/EditableText.h"

#include "kit/ui/TextLayout.h"

#include <algorithm>
#include <cstdlib>

namespace kit {

EditableText::EditableText()
    : m_stops { 0 }
{
}

void EditableText::setText(std::string text)
{
    m_text = std::move(text);
    m_stops = TextLayout::caretStops(m_text);
    m_anchor = m_caret = m_text.size();
}

EditableText::Span EditableText::selection() const
{
    return { std::min(m_anchor, m_caret), std::max(m_anchor, m_caret) };
}

std::string_view EditableText::selectedText() const
{
    Span span = selection();
    return std::string_view(m_text).substr(span.start, span.end - span.start);
}

void EditableText::move(Motion motion, bool extend)
{
    Span span = selection();
    // Backward or Forward without extend on a selection only collapses it; the caret moves no
    // further character.
    if (!extend && hasSelection() && (motion == Motion::Backward || motion == Motion::Forward)) {
        m_anchor = m_caret = motion == Motion::Backward ? span.start : span.end;
        return;
    }
    switch (motion) {
    case Motion::Backward:
        m_caret = stopBefore(m_caret);
        break;
    case Motion::Forward:
        m_caret = stopAfter(m_caret);
        break;
    case Motion::LineStart:
        m_caret = 0;
        break;
    case Motion::LineEnd:
        m_caret = m_text.size();
        break;
    }
    if (!extend)
        m_anchor = m_caret;
}

void EditableText::select(std::size_t anchor, std::size_t caret)
{
    m_anchor = nearestStop(anchor);
    m_caret = nearestStop(caret);
}

void EditableText::selectAll()
{
    m_anchor = 0;
    m_caret = m_text.size();
}

EditableText::Span EditableText::deletion(bool forward) const
{
    if (hasSelection())
        return selection();
    return forward ? Span { m_caret, stopAfter(m_caret) } : Span { stopBefore(m_caret), m_caret };
}

void EditableText::replace(Span span, std::string_view replacement)
{
    // Clamping keeps the edit within the text even for a span that is out of range or reversed.
    span.end = std::min(span.end, m_text.size());
    span.start = std::min(span.start, span.end);
    m_text.replace(span.start, span.end - span.start, replacement);
    m_stops = TextLayout::caretStops(m_text);
    // What was typed may join the character before it (a combining mark, a skin tone).
    m_anchor = m_caret = nearestStop(span.start + replacement.size());
}

std::size_t EditableText::nearestStop(std::size_t offset) const
{
    auto after = std::lower_bound(m_stops.begin(), m_stops.end(), offset);
    if (after == m_stops.end())
        return m_stops.back();
    if (*after == offset || after == m_stops.begin())
        return *after;
    auto before = std::prev(after);
    // Ties go to the earlier stop: with stops {0, 3, 7}, offset 5 gives 3, because 5 − 3 equals 7
    // − 5.
    return offset - *before <= *after - offset ? *before : *after;
}

std::size_t EditableText::stopBefore(std::size_t offset) const
{
    auto it = std::lower_bound(m_stops.begin(), m_stops.end(), offset);
    // At or before the first stop, the result stays there, so Backspace at offset 0 yields an
    // empty span.
    return it == m_stops.begin() ? m_stops.front() : *std::prev(it);
}

std::size_t EditableText::stopAfter(std::size_t offset) const
{
    auto it = std::upper_bound(m_stops.begin(), m_stops.end(), offset);
    // upper_bound skips a stop equal to offset; past the last stop, the result stays on it.
    return it == m_stops.end() ? m_stops.back() : *it;
}

} // namespace kit
