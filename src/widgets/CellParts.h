#pragma once

#include "kit/ui/Color.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>

// The parts the list rows are built from, made one way for every row: a label in a font and
// colour, the poster with rounded corners, the light rounded panel behind a record row.
class CellParts {
public:
    CellParts() = delete;

    static std::shared_ptr<kit::Label> label(const kit::Font& font, const kit::Color& colour);
    // Corners rounded by 8 points, the picture clipped to them.
    static std::shared_ptr<kit::ImageView> roundedPicture(kit::ContentMode mode);
    // A light grey panel with corners rounded by 8 points.
    static std::shared_ptr<kit::View> roundedPanel();

    static constexpr double kCornerRadius = 8;
};
