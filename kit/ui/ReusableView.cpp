#include "kit/ui/ReusableView.h"

namespace kit {

ReusableView::ReusableView(const Rect& frame, std::string reuseIdentifier)
    : View(frame)
    , m_reuseIdentifier(std::move(reuseIdentifier))
{
}

void ReusableView::automationProperties(AutomationProperties& properties) const
{
    if (!m_reuseIdentifier.empty())
        properties.emplace_back("reuseIdentifier", m_reuseIdentifier);
}

} // namespace kit
