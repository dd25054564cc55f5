/*
 * Implements the page base. The lifecycle overrides call the base first, then set the white
 * background and the light status bar. The loading and toast helpers pass to kit's indicator and
 * shared toast, and the value helpers read a kit value as text. The Wi-Fi setting passes to
 * AppDefaults, and the turning helpers set the device orientation.
 */
#include "src/widgets/KSBBaseViewController.h"

#include "kit/base/Json.h"
#include "kit/ui/Application.h"
#include "kit/ui/Device.h"
#include "kit/ui/LoadingHud.h"
#include "kit/ui/Toast.h"
#include "src/store/AppDefaults.h"

void KSBBaseViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(kit::Color::whiteColor());
}

void KSBBaseViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Set on every appearance rather than once, since the style is app-wide and another page may
    // change it.
    kit::Application::shared().setStatusBarStyle(kit::Application::StatusBarStyle::LightContent);
}

void KSBBaseViewController::showLoading()
{
    kit::LoadingHud::show(*view());
}

void KSBBaseViewController::hiddenLoading()
{
    kit::LoadingHud::hide(*view());
}

void KSBBaseViewController::showSuccess(std::string_view text)
{
    kit::Toast::shared()->showSuccess(text);
}

void KSBBaseViewController::showError(std::string_view text)
{
    kit::Toast::shared()->showError(text);
}

bool KSBBaseViewController::stringIsNullOrEmpty(const kit::Value& value)
{
    auto text = value.asString();
    // asString gives nothing for any value that is not a text, JSON null included; e.g. "" gives
    // true and " " gives false.
    return !text || text->empty();
}

std::optional<kit::Value> KSBBaseViewController::dictionaryWithJsonString(const kit::Value& text)
{
    auto json = text.asString();
    // A non-text value never reaches the parser.
    if (!json)
        return std::nullopt;
    // A text that does not parse is left to Json::parse's own empty result.
    return kit::Json::parse(*json);
}

bool KSBBaseViewController::isWiFi()
{
    return AppDefaults::isWiFi();
}

void KSBBaseViewController::setIsWiFi(bool onlyOnWiFi)
{
    AppDefaults::setIsWiFi(onlyOnWiFi);
}

// Device::setOrientation also asks the application to bring the interface in line, so one call
// both turns the device and lets the interface follow where the page allows it.
void KSBBaseViewController::hengping()
{
    kit::Device::current().setOrientation(kit::DeviceOrientation::LandscapeLeft);
}

void KSBBaseViewController::shuping()
{
    // Same path as hengping: the device turns and the interface follows where the page allows.
    kit::Device::current().setOrientation(kit::DeviceOrientation::Portrait);
}
