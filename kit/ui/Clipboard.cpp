/*
 * Keeps clipboard text, handing reads and writes to connected desktop functions when they are set
 * and to a member string otherwise.
 */
#include "kit/ui/Clipboard.h"

#include "kit/base/MainThread.h"
#include "kit/base/NeverDestroyed.h"
#include "kit/base/ProcessState.h"

namespace kit {

Clipboard& Clipboard::shared()
{
    KIT_ASSERT_MAIN_THREAD();
    static NeverDestroyed<Clipboard> clipboard;
    static Clipboard& tracked = ProcessState::track(*clipboard, ProcessState::Stage::Objects, &Clipboard::reset);
    return tracked;
}

std::string Clipboard::text() const
{
    // Each direction checks its own function, so a System with only `write` set still reads the
    // stored text.
    return m_system.read ? m_system.read() : m_text;
}

void Clipboard::setText(std::string_view text)
{
    if (m_system.write)
        m_system.write(text);
    else
        m_text = text;
}

void Clipboard::connect(System system)
{
    m_system = std::move(system);
}

} // namespace kit
