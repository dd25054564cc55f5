/*
 * Lays out kButtons equal buttons in one row across the screen, tags them 1 to kButtons, and
 * reports a tap to a weakly held delegate as a zero-based index. Tags are the handle the other
 * methods take, and a tag outside that range is ignored. setCellNumber hides the trailing buttons,
 * and prepareForReuse shows them all again and clears the highlight.
 */
#include "src/playback/seriesTableViewCell.h"

#include "kit/ui/Screen.h"
#include "src/widgets/ShellColors.h"

seriesTableViewCell::seriesTableViewCell()
    : kit::TableViewCell(Style::Default, kReuseIdentifier)
{
    setBackgroundColor(ShellColors::pageBackground());
    // The screen width less 10, split evenly, with each step 2 points wider than a button: on a
    // 330-point screen with 4 buttons, each is 80 wide and 40 high, at x 0, 82, 164 and 246.
    double buttonWidth = (kit::Screen::main().bounds().width() - 10) / kButtons;
    for (int i = 0; i < kButtons; ++i) {
        auto button = kit::Button::make(kit::Button::Type::Custom,
            { i * (buttonWidth + 2), 2, buttonWidth, buttonWidth / 2 });
        button->setBackgroundColor(kit::Color::whiteColor());
        button->setTitleColor(kit::Color::blackColor());
        button->titleLabel()->setFont(kit::Font::system(14));
        button->layer().setCornerRadius(2);
        button->setClipsToBounds(true);
        // Tags start at 1; btnclick subtracts 1 to give the delegate an index.
        button->setTag(i + 1);
        // The button finds its row through its superview, so it holds no link to the cell.
        button->addAction(kit::ControlEvent::TouchUpInside, [](kit::Control& control) {
            if (auto cell = std::dynamic_pointer_cast<seriesTableViewCell>(control.superview()))
                cell->btnclick(static_cast<kit::Button&>(control));
        });
        addSubview(button);
        m_buttons[i] = button;
    }
}

std::shared_ptr<kit::Button> seriesTableViewCell::button(int tag) const
{
    if (tag < 1 || tag > kButtons)
        return nullptr;
    return m_buttons[tag - 1];
}

void seriesTableViewCell::btnclick(const kit::Button& button)
{
    // With no delegate left, a tap does nothing.
    if (auto delegate = m_delegate.lock())
        delegate->seriesTableViewBtnDelegate(*this, button.tag() - 1);
}

void seriesTableViewCell::setbtnTitle(const std::string& title, int tag)
{
    if (auto target = button(tag))
        target->setTitle(title);
}

void seriesTableViewCell::setRemovebtnAllBackgrund()
{
    for (const auto& button : m_buttons)
        button->setBackgroundColor(kit::Color::whiteColor());
}

void seriesTableViewCell::setbtnBackgrund(int tag)
{
    // Clears every highlight first, so at most one button stands out.
    setRemovebtnAllBackgrund();
    if (auto target = button(tag))
        target->setBackgroundColor(ShellColors::accent());
}

void seriesTableViewCell::setCellNumber(int n)
{
    // n = 2 hides tags 3 and up, n = 0 hides every button, and an n out of range leaves all of
    // them shown.
    if (n < 0 || n >= kButtons)
        return;
    for (int tag = n + 1; tag <= kButtons; ++tag)
        m_buttons[tag - 1]->setHidden(true);
}

void seriesTableViewCell::prepareForReuse()
{
    kit::TableViewCell::prepareForReuse();
    // A row that was reused may have had trailing buttons hidden by setCellNumber, so all are
    // shown again.
    for (const auto& button : m_buttons)
        button->setHidden(false);
    setRemovebtnAllBackgrund();
}
