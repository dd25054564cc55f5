#pragma once

#include "kit/base/Value.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>

// A card of the category tab: the category's icon with its name under it, on a white card that
// leaves a grey margin in its grid square. Sized from the screen width when it is made.
class KSBClassHeeaderCollectionViewCell : public kit::CollectionViewCell {
public:
    KSBClassHeeaderCollectionViewCell();

    // Shows the category's "Icon" (a full address or a path on the web server) and "Name".
    void setCategory(const kit::Value& category);

    const std::shared_ptr<kit::View>& view() const { return m_view; }
    const std::shared_ptr<kit::ImageView>& imageview() const { return m_imageview; }
    const std::shared_ptr<kit::Label>& titlie() const { return m_titlie; }

    // A card reused for a category without a usable icon shows none, never the last category's.
    void prepareForReuse() override;

    static constexpr const char* kReuseIdentifier = "KSBClassHeeaderCollectionViewCell";

private:
    std::shared_ptr<kit::View> m_view;
    std::shared_ptr<kit::ImageView> m_imageview;
    std::shared_ptr<kit::Label> m_titlie;
};
