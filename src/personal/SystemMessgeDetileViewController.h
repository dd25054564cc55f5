#pragma once

#include "kit/base/Value.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextView.h"
#include "src/widgets/KSBBaseViewController.h"

#include <memory>
#include <string>
#include <utility>

// One system message: titled with the message's title, its date and time of day over its text.
// Opening it when no unread message is counted clears every unread mark; leaving it empties the
// application delegate's message slot. Main thread only.
class SystemMessgeDetileViewController : public KSBBaseViewController {
public:
    // The message, set before the page loads.
    const kit::Value& dicData() const { return m_dicData; }
    void setDicData(kit::Value message) { m_dicData = std::move(message); }

    const std::shared_ptr<kit::TextView>& textView() const { return m_textView; }
    const std::shared_ptr<kit::Label>& timeOne() const { return m_timeOne; }
    const std::shared_ptr<kit::Label>& timeTwo() const { return m_timeTwo; }

    // "createtime" split at its blanks: the date and the time of day. Without a blank the whole text
    // is the date; a piece after a second blank is not shown.
    static std::pair<std::string, std::string> dateAndTime(const std::string& createtime);

protected:
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

private:
    // With nothing unread left, the personal page's dot and every tab page's badge go.
    void clearMarksWhenNoneUnread();

    kit::Value m_dicData { kit::Dictionary {} };
    std::shared_ptr<kit::TextView> m_textView;
    std::shared_ptr<kit::Label> m_timeOne;
    std::shared_ptr<kit::Label> m_timeTwo;
};
