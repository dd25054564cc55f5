#pragma once

#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

#include <memory>
#include <string>

// The play page's introduction: a video's description in grey on page grey, read only, scrolling
// when it is longer than the view.
class IntroductionTextView : public kit::ScrollView {
public:
    static std::shared_ptr<IntroductionTextView> make(const kit::Rect& frame);
    explicit IntroductionTextView(const kit::Rect& frame);

    const std::string& text() const { return m_label->text(); }
    void setText(std::string text);

protected:
    void layoutSubviews() override;

private:
    static constexpr double kMargin = 5;

    std::shared_ptr<kit::Label> m_label;
};
