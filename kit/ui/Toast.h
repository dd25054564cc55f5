#pragma once

#include "kit/ui/View.h"

#include <memory>
#include <string>
#include <string_view>

namespace kit {

class GlyphView;
class Label;
class Timer;

// The app's one toast: a rounded dark box in the middle of the key window, over everything,
// with a white tick (success) or cross (error) above a bold white text on as many lines as it
// needs. It hides itself after `duration(text)`; a new toast replaces the one on screen and
// starts the time again. It takes no touches.
class Toast : public View {
public:
    static const std::shared_ptr<Toast>& shared();
    Toast();
    ~Toast() override;

    void showSuccess(std::string_view text);
    void showError(std::string_view text);
    void hide();
    // Gone at once, without fading (tests, between cases).
    void reset();
    // On screen and not on its way out.
    bool isShowing() const { return m_showing; }
    const std::string& text() const;
    bool isSuccess() const;

    // 1 second plus 0.06 second per UTF-16 code unit of the text.
    static double duration(std::string_view text);

    static constexpr double kCornerRadius = 10;
    static constexpr double kMarkSize = 28;
    static constexpr double kFadeDuration = 0.15;

protected:
    void layoutSubviews() override;

private:
    void show(bool success, std::string_view text);

    std::shared_ptr<GlyphView> m_mark;
    std::shared_ptr<Label> m_label;
    std::shared_ptr<Timer> m_timer;
    bool m_showing { false };
};

} // namespace kit
