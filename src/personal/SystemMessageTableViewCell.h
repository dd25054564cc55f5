#pragma once

#include "kit/ui/TableViewCell.h"

#include <memory>

// A row of the message list: the title over the message text, a disclosure indicator, and a red
// dot while the message is unread. The dot is placed when it is made, at seven eighths of the
// row's width as it is then, and centred in the 60-point row; a reused row keeps at most one.
class SystemMessageTableViewCell : public kit::TableViewCell {
public:
    SystemMessageTableViewCell();

    void setUnread(bool unread);
    // Empty while the message is read.
    const std::shared_ptr<kit::View>& dot() const { return m_dot; }

    static constexpr const char* kIdentifier = "cell";
    static constexpr double kDotSize = 7;
    static constexpr double kDotTop = 26.5;

private:
    std::shared_ptr<kit::View> m_dot;
};
