#include "kit/ui/ReusableView.h"

namespace kit {

ReusableView::ReusableView(const Rect& frame, std::string reuseIdentifier)
    : View(frame)
    , m_reuseIdentifier(std::move(reuseIdentifier))
{
    // A list moves its cells on every step of a scroll without changing them: each is kept as
    // pixels and copied into place instead of drawn again.
    layer().setShouldRasterize(true);
}

void ReusableView::automationProperties(AutomationProperties& properties) const
{
    if (!m_reuseIdentifier.empty())
        properties.emplace_back("reuseIdentifier", m_reuseIdentifier);
}

} // namespace kit
