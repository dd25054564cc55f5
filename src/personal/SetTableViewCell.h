#pragma once

#include "kit/ui/Label.h"
#include "kit/ui/Switch.h"
#include "kit/ui/TableViewCell.h"

#include <memory>

// The settings' switch row: a text on the left and a switch on the right. The row itself takes no
// selection; only the switch answers a tap.
class SetTableViewCell : public kit::TableViewCell {
public:
    SetTableViewCell();

    const std::shared_ptr<kit::Label>& text() const { return m_text; }
    const std::shared_ptr<kit::Switch>& switchBtn() const { return m_switchBtn; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::Label> m_text;
    std::shared_ptr<kit::Switch> m_switchBtn;
};
