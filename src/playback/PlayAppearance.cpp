/*
 * Disables screen dimming, hides the navigation bar and turns off the back swipe while the play
 * page is shown, and restores each one in willDisappear. A null navigation controller skips only
 * the navigation steps; the idle timer is toggled in every case.
 */
#include "src/playback/PlayAppearance.h"

#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PanGestureRecognizer.h"

void PlayAppearance::willAppear(const std::shared_ptr<kit::NavigationController>& navigation, bool animated)
{
    kit::Application::shared().setIdleTimerDisabled(true);
    if (navigation)
        navigation->setNavigationBarHidden(true, animated);
}

void PlayAppearance::didAppear(const std::shared_ptr<kit::NavigationController>& navigation)
{
    if (navigation && navigation->interactivePopGestureRecognizer())
        navigation->interactivePopGestureRecognizer()->setEnabled(false);
}

void PlayAppearance::willDisappear(const std::shared_ptr<kit::NavigationController>& navigation, bool animated)
{
    kit::Application::shared().setIdleTimerDisabled(false);
    if (!navigation)
        return;
    navigation->setNavigationBarHidden(false, animated);
    if (navigation->interactivePopGestureRecognizer())
        navigation->interactivePopGestureRecognizer()->setEnabled(true);
}
