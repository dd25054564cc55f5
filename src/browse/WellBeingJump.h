#pragma once

#include "kit/base/Value.h"

#include <memory>
#include <string_view>

namespace kit {
class ViewController;
}

// The way out of an empty offline or history list: the home sections named "内部福利", each opened
// as its more list. Main thread only.
class WellBeingJump {
public:
    static constexpr std::string_view sectionName = "内部福利";

    WellBeingJump() = delete;

    // Asks for the home sections (getHomeType) and pushes onto the page's navigation controller the
    // more list of every section named "内部福利", in reply order; none such opens nothing. A failed
    // request shows the error toast with its text. Held weakly: a reply that arrives after the page
    // has gone pushes nothing.
    static void jumpToWellBeing(const std::shared_ptr<kit::ViewController>& page);

    // The sections named "内部福利" of a getHomeType reply, in reply order.
    static kit::Array wellBeingSections(const kit::Value& reply);

private:
    static std::shared_ptr<kit::ViewController> moreList(const kit::Value& section);
};
