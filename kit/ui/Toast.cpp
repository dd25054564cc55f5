/*
 * Runs one process-wide toast view. show puts it into the key window, sizes it to its text, fades
 * it in and posts a timer that later calls hide through a weak pointer; hide fades it out and
 * removes it from the window only if the fade finished and no later show came. m_showing and
 * m_timer are shared by show, hide and reset, and reset, registered with ProcessState, takes it
 * away at once.
 */
#include "kit/ui/Toast.h"

#include "kit/base/MainThread.h"
#include "kit/base/NeverDestroyed.h"
#include "kit/base/ProcessState.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Text.h"
#include "kit/base/Timer.h"
#include "kit/ui/Application.h"
#include "kit/ui/GlyphView.h"
#include "kit/ui/Label.h"

#include <algorithm>

namespace kit {

namespace {

constexpr double kPadding = 14;
constexpr double kGap = 8;
constexpr double kMinimumWidth = 100;
constexpr double kScreenMargin = 40;
const Color kBoxColor = Color::grayLevel(0, 0.75);

} // namespace

// Lives as long as the app: its view and timer are not taken apart at exit.
const std::shared_ptr<Toast>& Toast::shared()
{
    KIT_ASSERT_MAIN_THREAD();
    // NeverDestroyed keeps the toast alive through static destruction, so a late hide or timer
    // still finds it.
    static const NeverDestroyed<std::shared_ptr<Toast>> toast(std::make_shared<Toast>());
    // Runs once, registering reset for the Objects stage on the first call.
    static const std::shared_ptr<Toast>& tracked = []() -> const std::shared_ptr<Toast>& {
        ProcessState::track(**toast, ProcessState::Stage::Objects, &Toast::reset);
        return *toast;
    }();
    return tracked;
}

Toast::Toast()
    : m_mark(GlyphView::make(GlyphView::Glyph::Tick, { 0, 0, kMarkSize, kMarkSize }))
    , m_label(Label::make())
{
    setBackgroundColor(kBoxColor);
    layer().setCornerRadius(kCornerRadius);
    setUserInteractionEnabled(false);
    setAutoresizingMask(AutoresizingMask::FlexibleLeftMargin | AutoresizingMask::FlexibleRightMargin
        | AutoresizingMask::FlexibleTopMargin | AutoresizingMask::FlexibleBottomMargin);
    m_label->setFont(Font::boldSystem(16));
    m_label->setTextColor(Color::whiteColor());
    m_label->setTextAlignment(TextAlignment::Center);
    m_label->setNumberOfLines(0);
    m_label->setLineBreakMode(LineBreakMode::WordWrap);
    addSubview(m_mark);
    addSubview(m_label);
}

Toast::~Toast()
{
    // Cancels a pending hide so it does not run after the toast is gone.
    if (m_timer)
        m_timer->invalidate();
}

double Toast::duration(std::string_view text)
{
    // "Saved", 5 code units, shows for 1.3 seconds.
    return 1 + 0.06 * static_cast<double>(Text::utf16Length(text));
}

const std::string& Toast::text() const
{
    return m_label->text();
}

bool Toast::isSuccess() const
{
    // Read from the glyph, so it reports the last toast shown.
    return m_mark->glyph() == GlyphView::Glyph::Tick;
}

void Toast::showSuccess(std::string_view text)
{
    show(true, text);
}

void Toast::showError(std::string_view text)
{
    show(false, text);
}

void Toast::show(bool success, std::string_view text)
{
    auto window = Application::shared().keyWindow();
    // Without a key window nothing changes: no text, no timer, no state.
    if (!window)
        return;
    // The earlier toast's hide would otherwise cut the new one short.
    if (m_timer)
        m_timer->invalidate();
    m_mark->setGlyph(success ? GlyphView::Glyph::Tick : GlyphView::Glyph::Cross);
    m_label->setText(std::string(text));
    // Stops a fade still running, such as an earlier hide's fade-out.
    Animator::shared().removeAnimations(*this);
    // A toast that replaces one on screen takes its place at once: the box never blinks out and in.
    const bool replacing = m_showing;
    window->addSubview(shared_from_this());
    m_showing = true;
    // Lays out at once, now that the window is its superview, so it has its size before fading in.
    layoutSubviews();
    // Only a fresh toast starts transparent; a replacing one fades up from its current alpha.
    if (!replacing)
        View::performWithoutAnimation([&] { setAlpha(0); });
    View::animate(kFadeDuration, [&] { setAlpha(1); });
    std::weak_ptr<Toast> weak = std::static_pointer_cast<Toast>(shared_from_this());
    // The wait follows the new text; the timer holds only a weak pointer.
    m_timer = RunLoop::main().postAfter(duration(text), [weak] {
        if (auto toast = weak.lock())
            toast->hide();
    });
}

void Toast::hide()
{
    // Hiding a toast not shown, or already hiding, does nothing.
    if (!m_showing)
        return;
    m_showing = false;
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
    std::weak_ptr<Toast> weak = std::static_pointer_cast<Toast>(shared_from_this());
    View::animate(
        kFadeDuration, [&] { setAlpha(0); },
        [weak](bool finished) {
            auto toast = weak.lock();
            // An interrupted fade, or a show since the hide, leaves it in the window.
            if (toast && finished && !toast->m_showing)
                toast->removeFromSuperview();
        });
}

void Toast::reset()
{
    m_showing = false;
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
    removeFromSuperview();
}

// Sized to its text, centred in the window it is shown in.
void Toast::layoutSubviews()
{
    auto host = superview();
    if (!host)
        return;
    Rect area = host->bounds();
    // Never negative in a narrow window: a window 400 wide leaves 400 - 80 - 28 = 292 for the
    // text.
    double maximumTextWidth = std::max(0.0, area.width() - 2 * kScreenMargin - 2 * kPadding);
    // Empty text measures as zero, so the box holds only the mark.
    Size text = m_label->text().empty() ? Size {} : m_label->sizeThatFits({ maximumTextWidth, 0 });
    // A text 60 wide gives 60 + 28 = 88, raised to the 100 minimum.
    double width = std::max(kMinimumWidth, std::min(text.width, maximumTextWidth) + 2 * kPadding);
    // With a 20-point-high text: 14 + 28 + 8 + 20 + 14 = 84; without text: 14 + 28 + 14 = 56.
    double height = kPadding + kMarkSize + (text.height > 0 ? kGap + text.height : 0) + kPadding;
    setBounds({ 0, 0, width, height });
    setCenter({ area.midX(), area.midY() });
    m_mark->setFrame({ (width - kMarkSize) / 2, kPadding, kMarkSize, kMarkSize });
    // The label spans the box less its padding, so centred text is centred in the box.
    m_label->setFrame({ kPadding, kPadding + kMarkSize + kGap, width - 2 * kPadding, text.height });
}

} // namespace kit
