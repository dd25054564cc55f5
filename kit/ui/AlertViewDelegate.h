#pragma once

namespace kit {

class AlertView;

// Hears which button of an alert was tapped (its index: the cancel button 0, the others from
// 1), then that the alert has gone.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView&, int /*index*/) { }
    virtual void alertViewDidDismissWithButtonIndex(AlertView&, int /*index*/) { }
};

} // namespace kit
