#pragma once

class seriesTableViewCell;

// The page told which episode button of a numbered row was tapped.
class seriesTableViewCellDelegate {
public:
    virtual ~seriesTableViewCellDelegate() = default;

    // The row and the button's position in it, 0 to 4.
    virtual void seriesTableViewBtnDelegate(seriesTableViewCell& cell, int index) = 0;
};
