/*
 * Shows the no-network bar on the page when the status is none and removes it on cellular or
 * Wi-Fi; m_shown keeps whichever happened last.
 */
#include "src/widgets/NoNetworkPrompt.h"

#include "src/widgets/KSBpromptsView.h"

NoNetworkPrompt::NoNetworkPrompt()
    : m_bar(std::make_shared<KSBpromptsView>())
{
}

void NoNetworkPrompt::follow(KSBNetworkStatus status, kit::View& page)
{
    switch (status) {
    case KSBNetworkStatusNone:
        m_bar->show(kText, page);
        m_shown = true;
        break;
    case KSBNetworkStatusCellular:
    case KSBNetworkStatusWiFi:
        m_bar->remove();
        m_shown = false;
        break;
    // Any other status leaves both the bar and m_shown as they are.
    default:
        break;
    }
}
