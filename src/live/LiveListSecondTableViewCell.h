#pragma once

#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>

// A row of the live player's channel table: the row number, a white rule, and the channel's name
// over the programme the channel list gave for it, all on black. The layout is made once, for the
// width the cell is made with.
class LiveListSecondTableViewCell : public kit::TableViewCell {
public:
    static std::shared_ptr<LiveListSecondTableViewCell> make(double width);
    explicit LiveListSecondTableViewCell(double width);

    const std::shared_ptr<kit::View>& view() const { return m_view; }
    const std::shared_ptr<kit::Label>& numberLabel() const { return m_numberLabel; }
    const std::shared_ptr<kit::View>& lineView() const { return m_lineView; }
    const std::shared_ptr<kit::Label>& channelName() const { return m_channelName; }
    const std::shared_ptr<kit::Label>& progName() const { return m_progName; }

    static constexpr const char* kReuseIdentifier = "LiveListSecondTableViewCell";
    static constexpr double kRowHeight = 44;

private:
    std::shared_ptr<kit::View> m_view;
    std::shared_ptr<kit::Label> m_numberLabel;
    std::shared_ptr<kit::View> m_lineView;
    std::shared_ptr<kit::Label> m_channelName;
    std::shared_ptr<kit::Label> m_progName;
};
