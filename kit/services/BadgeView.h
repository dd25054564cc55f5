#pragma once

#include "kit/ui/Label.h"
#include "kit/ui/PropertyObservers.h"

#include <memory>
#include <string>

namespace kit {

class BarButtonItem;

// The unread mark of a bar button: a red pill with white text, centred near the top right
// corner of the item's custom view. It shows the item's badge value and follows its changes;
// an empty value ("") shows nothing.
class BadgeView : public Label {
public:
    // The badge on the item's custom view, made and added on first use; none when the item has
    // no custom view.
    static std::shared_ptr<BadgeView> attach(BarButtonItem& item);
    // The badge already on the item's custom view, if any.
    static std::shared_ptr<BadgeView> of(const BarButtonItem& item);

    BadgeView();

    void setValue(const std::string& value);
    const std::string& value() const { return text(); }

    static constexpr double kMinimumSize = 18;
    static constexpr double kPadding = 6;
    // Where the badge's centre sits, inwards from the custom view's top right corner.
    static constexpr double kInset = 6;

protected:
    void didMoveToSuperview() override;

private:
    void placeInSuperview();

    std::shared_ptr<Observation> m_observation;
};

} // namespace kit
