#pragma once

#include "kit/ui/Button.h"
#include "kit/ui/TableViewCell.h"
#include "src/playback/seriesTableViewCellDelegate.h"

#include <array>
#include <memory>
#include <string>

// A row of the portrait episode list: five episode-number buttons across the screen, tagged 1
// to 5 from left to right, on page grey. A row handed out again shows all five buttons, white.
class seriesTableViewCell : public kit::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "seriesTableViewCell";
    static constexpr int kButtons = 5;

    seriesTableViewCell();

    std::shared_ptr<seriesTableViewCellDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<seriesTableViewCellDelegate> delegate) { m_delegate = std::move(delegate); }

    // The button tagged `tag` (1 to 5); nullptr for another tag.
    std::shared_ptr<kit::Button> button(int tag) const;
    // Tells the delegate the button's position (its tag − 1).
    void btnclick(const kit::Button& button);
    // Titles the button tagged `tag` (1 to 5); another tag changes nothing.
    void setbtnTitle(const std::string& title, int tag);
    // All five buttons white.
    void setRemovebtnAllBackgrund();
    // All five white, then the one tagged `tag` teal.
    void setbtnBackgrund(int tag);
    // For n from 0 to 4 hides the buttons tagged n + 1 to 5; a larger (or negative) n changes
    // nothing.
    void setCellNumber(int n);

protected:
    void prepareForReuse() override;

private:
    std::weak_ptr<seriesTableViewCellDelegate> m_delegate;
    std::array<std::shared_ptr<kit::Button>, kButtons> m_buttons;
};
