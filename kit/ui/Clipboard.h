#pragma once

#include "kit/base/NeverDestroyed.h"

#include <functional>
#include <string>
#include <string_view>

namespace kit {

// The clipboard the text fields copy to and paste from. The window backend connects it to the
// desktop's clipboard while its window is open; otherwise (headless, tests) it keeps the text
// itself. Main thread only.
class Clipboard {
public:
    static Clipboard& shared();

    std::string text() const;
    void setText(std::string_view text);

    // What the desktop's clipboard offers: read and write. Empty functions go back to the
    // clipboard's own store.
    struct System {
        std::function<std::string()> read;
        std::function<void(std::string_view)> write;
    };
    void connect(System system);
    void disconnect() { connect({}); }

    // Empty and disconnected (tests, between cases).
    void reset() { *this = Clipboard(); }

private:
    friend class NeverDestroyed<Clipboard>;
    Clipboard() = default;
    System m_system;
    std::string m_text;
};

} // namespace kit
