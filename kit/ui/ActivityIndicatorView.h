#pragma once

#include "kit/ui/View.h"

namespace kit {

class Timer;

// The spinning wheel of twelve spokes that shows work under way. It turns on the run loop's
// clock while animating and, unless told otherwise, is hidden while stopped.
class ActivityIndicatorView : public View {
public:
    enum class Style { WhiteLarge, White, Gray };

    static std::shared_ptr<ActivityIndicatorView> make(Style style = Style::White);
    explicit ActivityIndicatorView(Style style = Style::White);
    ~ActivityIndicatorView() override;

    Style style() const { return m_style; }
    Color color() const;
    void setColor(std::optional<Color> color);
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_timer != nullptr; }

    Size sizeThatFits(Size size) const override;
    void automationProperties(AutomationProperties& properties) const override;

protected:
    void draw(Painter& painter) override;

private:
    static constexpr int kSpokes = 12;

    Style m_style { Style::White };
    std::optional<Color> m_color;
    bool m_hidesWhenStopped { true };
    int m_step { 0 };
    std::shared_ptr<Timer> m_timer;
};

} // namespace kit
