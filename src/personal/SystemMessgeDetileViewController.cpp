/*
 * Shows one message: its title as the page title, its creation time split into a date label and a
 * time label, and its content in a text view. setDicData must come before the view loads, since
 * viewDidLoad reads everything from it. If the unread count is empty on load, the personal page
 * refreshes and the badges clear. Leaving the page empties the shell's message slot.
 */
#include "src/personal/SystemMessgeDetileViewController.h"

#include "src/personal/MineViewController.h"
#include "src/personal/UnreadMessages.h"
#include "src/store/KSBMessageRecord.h"
#include "src/widgets/AppShell.h"
#include "src/widgets/ShellColors.h"

std::pair<std::string, std::string> SystemMessgeDetileViewController::dateAndTime(const std::string& createtime)
{
    // Example: "A B C" gives "A" and "B". "A B" also gives "A" and "B", because with no second
    // blank the length runs past the end and substr stops there. With no blank at all, the whole
    // text is the date and the time is empty.
    const size_t firstBlank = createtime.find(' ');
    if (firstBlank == std::string::npos)
        return { createtime, {} };
    const size_t secondBlank = createtime.find(' ', firstBlank + 1);
    return { createtime.substr(0, firstBlank), createtime.substr(firstBlank + 1, secondBlank - firstBlank - 1) };
}

void SystemMessgeDetileViewController::viewDidLoad()
{
    KSBBaseViewController::viewDidLoad();
    setTitle(m_dicData[KSBMessageRecord::title].stringValue());
    const double width = view()->bounds().width();
    const kit::Color grey = ShellColors::messageText();

    auto [date, time] = dateAndTime(m_dicData[KSBMessageRecord::createtime].stringValue());
    m_timeOne = kit::Label::make({ 15, 10, 110, 24 });
    m_timeOne->setFont(kit::Font::system(14));
    m_timeOne->setTextColor(grey);
    m_timeOne->setText(date);
    view()->addSubview(m_timeOne);
    m_timeTwo = kit::Label::make({ 125, 10, 100, 24 });
    m_timeTwo->setFont(kit::Font::system(14));
    m_timeTwo->setTextColor(grey);
    m_timeTwo->setText(time);
    view()->addSubview(m_timeTwo);

    m_textView = kit::TextView::make({ 10, 40, width - 20, view()->bounds().height() - 40 });
    m_textView->setAutoresizingMask(kit::AutoresizingMask::FlexibleWidth | kit::AutoresizingMask::FlexibleHeight);
    m_textView->setFont(kit::Font::system(17));
    m_textView->setText(m_dicData[KSBMessageRecord::content].stringValue());
    view()->addSubview(m_textView);

    clearMarksWhenNoneUnread();
}

void SystemMessgeDetileViewController::clearMarksWhenNoneUnread()
{
    if (!UnreadMessages::noneCounted())
        return;
    auto shell = AppShell::shared();
    // The left page is refreshed only when it is a MineViewController; the badges are cleared
    // either way.
    if (auto personal = shell ? std::dynamic_pointer_cast<MineViewController>(shell->leftPage()) : nullptr)
        personal->loadDataView();
    UnreadMessages::clearBadges();
}

void SystemMessgeDetileViewController::viewDidDisappear(bool animated)
{
    KSBBaseViewController::viewDidDisappear(animated);
    // Empties the slot that the list page filled, whichever page holds it.
    if (auto shell = AppShell::shared())
        shell->setKdelegate({});
}
