#pragma once

#include <cstdint>

// The unread-message count kept under "NewsPage" as the message pages and the personal page change
// it, and the badges of the tab pages' drawer buttons that show it. The count has no lower bound: a
// count of 0 or below shows no badge and no dot. The in-app-message intake raises it
// (AppDefaults::raiseNewsPage); a tab-page header shows it when it is built. Main thread only.
class UnreadMessages {
public:
    UnreadMessages() = delete;

    // The count as a page that shows it reads it; it is stored again as its own number, so an absent
    // or odd value becomes "0".
    static std::int64_t countForShowing();
    static bool showsMark(std::int64_t count) { return count > 0; }

    // The reader opened an unread message: one fewer.
    static void oneRead();
    // The reader opened a message while every stored message is read: none is left, whatever the
    // count had drifted to.
    static void noneLeft();
    // True when nothing unread is counted.
    static bool noneCounted();

    // Every tab page's drawer button shows no badge.
    static void clearBadges();
};
