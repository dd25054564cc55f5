#pragma once

#include "kit/ui/ImageView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"

#include <memory>

// The search-box look-alike in the navigation bar of the tab pages: a rounded field with a
// magnifier. It edits nothing: its page adds a tap recogniser that opens the search page and puts
// the hot search term into `Field` as its text (the placeholder "搜索" shows while there is none).
class KSBsearchBtn : public kit::View {
public:
    // The tab-page headers use (10, 0, half the screen width − 20, 30).
    static std::shared_ptr<KSBsearchBtn> make(const kit::Rect& frame);
    explicit KSBsearchBtn(const kit::Rect& frame);

    const std::shared_ptr<kit::ImageView>& vi() const { return m_vi; }
    const std::shared_ptr<kit::TextField>& Field() const { return m_field; }

    static constexpr double kCornerRadius = 5;
    static constexpr double kMagnifierStripWidth = 27;

private:
    std::shared_ptr<kit::ImageView> m_vi;
    std::shared_ptr<kit::TextField> m_field;
};
