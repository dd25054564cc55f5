#pragma once

#include "kit/base/Value.h"
#include "kit/ui/ViewController.h"
#include "src/api/KSBNetResultBlock.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

// The base of every page: a white view and the light status bar whenever it comes on screen,
// portrait only, and the helpers pages use everywhere: the loading indicator, the success and
// error toasts, the empty-text test, JSON parsing, the download-only-on-Wi-Fi setting, and
// turning the device for full-screen playback. Main thread only.
class KSBBaseViewController : public kit::ViewController {
public:
    // Pages are made with std::make_shared<Page>(). Without this, `Page::make()` would quietly make
    // kit's plain view controller.
    static void make() = delete;

    // Portrait only and no rotation of its own; pages that play full screen override both.
    bool shouldAutorotate() const override { return false; }
    kit::OrientationMask supportedInterfaceOrientations() const override { return kit::OrientationMask::Portrait; }

    // Each showLoading adds an indicator over the page's view; each hiddenLoading takes away the
    // most recent one still there (nothing when there is none). Both animate.
    void showLoading();
    void hiddenLoading();
    // The app's one toast, with a tick or a cross; it hides itself after 1 second plus 0.06 second
    // per UTF-16 unit of the text, and a new toast replaces it.
    static void showSuccess(std::string_view text);
    static void showError(std::string_view text);

    // True for a missing value, the JSON null and the empty text. A value that is not a text
    // counts as missing; any other text, a single blank included, is false.
    static bool stringIsNullOrEmpty(const kit::Value& value);
    // The JSON object or array in a text, ready to be changed; nothing when the value is not a
    // text or does not parse.
    static std::optional<kit::Value> dictionaryWithJsonString(const kit::Value& text);

    // Downloads only on Wi-Fi: "isWiFi" holds "1", or is absent (then "1" is stored).
    static bool isWiFi();
    static void setIsWiFi(bool onlyOnWiFi);

    // Turn the device into landscape (home button on the right) or portrait; the interface
    // follows where the page on screen allows it.
    void hengping();
    void shuping();

protected:
    // The completion of a request that hands the reply to `handle` while the page is still there.
    template<typename Page, typename Handle>
    static KSBNetResultBlock whilePageLives(const std::shared_ptr<Page>& page, Handle handle)
    {
        return [weak = std::weak_ptr<Page>(page), handle](bool isSuccess, const kit::Value& reply,
                   const std::optional<std::string>& message) {
            if (auto alive = weak.lock())
                handle(*alive, isSuccess, reply, message);
        };
    }

    // The completion of a request whose failure only shows its message: while the page is there,
    // a successful reply goes to `arrived` (a member function or a callable taking the page and
    // the reply).
    template<typename Page, typename Arrived>
    static KSBNetResultBlock replyOrError(const std::shared_ptr<Page>& page, Arrived arrived)
    {
        return whilePageLives(page,
            [arrived](Page& alive, bool isSuccess, const kit::Value& reply, const std::optional<std::string>& message) {
                if (isSuccess)
                    std::invoke(arrived, alive, reply);
                else
                    showError(message.value_or(""));
            });
    }

    // The completion of a list request a pull-to-refresh started, for a page with a
    // `refreshHeader()`: while the page is there it ends the refresh, then goes on as
    // `replyOrError`, so the list can be pulled again.
    template<typename Page, typename Arrived>
    static KSBNetResultBlock pulledListReply(const std::shared_ptr<Page>& page, Arrived arrived)
    {
        return whilePageLives(page,
            [settle = replyOrError(page, arrived)](Page& alive, bool isSuccess, const kit::Value& reply,
                const std::optional<std::string>& message) {
                alive.refreshHeader()->endRefreshing();
                settle(isSuccess, reply, message);
            });
    }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
};
