#pragma once

#include "kit/ui/View.h"

#include <string>

namespace kit {

// A view that a list hands out again once it has scrolled away: a table's cell, a collection
// view's cell or header. The list puts it into its reuse pool under its reuse identifier and
// calls prepareForReuse when the view is taken out again, so that nothing of the row it showed
// before carries over. A view without an identifier is not kept. Its drawing is kept as pixels
// (Layer::shouldRasterize), as it moves far more often than it changes.
class ReusableView : public View {
public:
    explicit ReusableView(const Rect& frame = {}, std::string reuseIdentifier = {});

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }

    void automationProperties(AutomationProperties& properties) const override;

protected:
    // Puts back what a page may have changed for one row; subclasses call their base's first.
    virtual void prepareForReuse() { }

private:
    friend class ReusePool;
    std::string m_reuseIdentifier;
};

} // namespace kit
