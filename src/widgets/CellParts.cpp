/*
 * Builds the stock row parts: each factory makes a fresh kit view, applies the shared 8-point
 * radius or the given font and colour, and hands it back for the caller to own; showPoster passes
 * a record's picture bytes to the shared image loader.
 */
#include "src/widgets/CellParts.h"

#include "kit/services/ImageLoader.h"

std::shared_ptr<kit::Label> CellParts::label(const kit::Font& font, const kit::Color& colour)
{
    auto label = kit::Label::make();
    label->setFont(font);
    label->setTextColor(colour);
    return label;
}

std::shared_ptr<kit::ImageView> CellParts::roundedPicture(kit::ContentMode mode)
{
    auto picture = kit::ImageView::make();
    picture->layer().setCornerRadius(kCornerRadius);
    // Clipping is what makes the rounded corners show on the image itself.
    picture->setClipsToBounds(true);
    picture->setContentMode(mode);
    return picture;
}

std::shared_ptr<kit::View> CellParts::roundedPanel()
{
    auto panel = kit::View::make();
    panel->setBackgroundColor(kit::Color::rgb(248, 248, 248));
    panel->layer().setCornerRadius(kCornerRadius);
    panel->setClipsToBounds(true);
    return panel;
}

void CellParts::showPoster(const std::shared_ptr<kit::ImageView>& view, const kit::Value& picture)
{
    const kit::Data* bytes = picture.asData();
    // A value that is not data still reaches the loader, as empty data, so the view is handed over
    // either way and shows no picture.
    kit::ImageLoader::shared().loadData(view, bytes ? *bytes : kit::Data());
}
