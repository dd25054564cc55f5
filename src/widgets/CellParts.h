#pragma once

#include "kit/base/Value.h"
#include "kit/ui/Color.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>

// The parts the list rows are built from, made one way for every row: a label in a font and
// colour, the poster with rounded corners, the light rounded panel behind a record row, and the
// poster a record carries.
class CellParts {
public:
    CellParts() = delete;

    static std::shared_ptr<kit::Label> label(const kit::Font& font, const kit::Color& colour);
    // Corners rounded by 8 points, the picture clipped to them.
    static std::shared_ptr<kit::ImageView> roundedPicture(kit::ContentMode mode);
    // A light grey panel with corners rounded by 8 points.
    static std::shared_ptr<kit::View> roundedPanel();
    // Shows the picture whose bytes a record carries (a data value; anything else shows none),
    // decoded off the main thread. The view shows nothing meanwhile, and a reused row's earlier
    // record never lands in it.
    static void showPoster(const std::shared_ptr<kit::ImageView>& view, const kit::Value& picture);

    static constexpr double kCornerRadius = 8;
};
