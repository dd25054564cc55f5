/*
 * The rate-the-app page. viewDidLoad lays out a prompt label and a button. The button registers
 * this page with the app delegate as its back-to-app listener and opens the stored comment
 * address. When the app returns, backApplication clears that registration, stores the evaluation
 * flag and pushes a play page carrying the model and the opening page.
 */
#include "src/app/ShareApplicationContrller.h"

#include "kit/base/UserDefaults.h"
#include "kit/ui/Application.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "src/app/AppDelegate.h"
#include "src/playback/PlayViewController.h"
#include "src/store/AppDefaults.h"
#include "src/widgets/ShellColors.h"
#include "src/widgets/WeakCall.h"

void ShareApplicationContrller::viewDidLoad()
{
    KSBBaseViewController::viewDidLoad();
    view()->setBackgroundColor(kit::Color::rgb(231, 231, 231));
    setTitle("评价");
    double width = view()->bounds().width();
    // Sizes follow the view width. The label is inset 20 on each side and the button 40, so a
    // width of 320 gives 280 and 240.
    auto prompt = kit::Label::make({ 20, 120, width - 40, 60 });
    prompt->setText("喜欢这个应用吗？给我们评个分吧，评完回来就能观看。");
    prompt->setNumberOfLines(0);
    prompt->setTextAlignment(kit::TextAlignment::Center);
    prompt->setFont(kit::Font::system(15));
    view()->addSubview(prompt);
    m_goButton = kit::Button::make(kit::Button::Type::Custom, { 40, 200, width - 80, 44 });
    m_goButton->setTitle("去评价", kit::ControlState::Normal);
    m_goButton->setBackgroundColor(ShellColors::accent());
    m_goButton->layer().setCornerRadius(4);
    // A weak reference, so the button's action does not keep the page alive.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    m_goButton->addAction(kit::ControlEvent::TouchUpInside, [weak](kit::Control& control) {
        if (auto self = std::static_pointer_cast<ShareApplicationContrller>(weak.lock()))
            self->GoAppStoreClick(static_cast<kit::Button&>(control));
    });
    view()->addSubview(m_goButton);
}

// The page waits in the slot for the app's return; when the address cannot be opened the app
// stays, and the page opens the play page the next time the app becomes active.
void ShareApplicationContrller::GoAppStoreClick(kit::Button&)
{
    if (auto delegate = AppDelegate::shared())
        delegate->setKBackAppDelegate(sharedFrom(this));
    // The address is read from user defaults under CommentUrl.
    kit::Application::shared().openURL(kit::UserDefaults::standard().stringValue(DefaultsKey::CommentUrl));
}

void ShareApplicationContrller::backApplication()
{
    // The registration is cleared first, so a later return to the app does not call this page
    // again.
    if (auto delegate = AppDelegate::shared())
        delegate->setKBackAppDelegate({});
    AppDefaults::setIsEvaluation(true);
    auto play = std::make_shared<PlayViewController>();
    play->setModel(m_model);
    play->setIsEvaluation(true);
    play->setClassController(m_classController);
    // Without a navigation stack the play page is not shown, though the flag has already been
    // stored.
    if (auto navigation = navigationController())
        navigation->pushViewController(play, true);
}
