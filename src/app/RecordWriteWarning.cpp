/*
 * Tracks, by notification sender, the record stores whose writes are failing. An error is shown
 * only when that set goes from empty to non-empty.
 */
#include "src/app/RecordWriteWarning.h"

#include "kit/base/MainThread.h"
#include "kit/net/HttpError.h"
#include "src/store/RecordStore.h"
#include "src/widgets/KSBBaseViewController.h"

void RecordWriteWarning::start()
{
    // Must be called on the main thread.
    KIT_ASSERT_MAIN_THREAD();
    auto& center = kit::NotificationCenter::defaultCenter();
    // The stores post on the main run loop, so the handlers run on the main thread.
    m_failedObservation = center.addObserver(RecordStore::kWriteFailedNotification, nullptr,
        [this](const kit::Notification& notification) { failed(notification); });
    m_writtenObservation = center.addObserver(RecordStore::kWrittenAgainNotification, nullptr,
        [this](const kit::Notification& notification) { writtenAgain(notification); });
}

void RecordWriteWarning::failed(const kit::Notification& notification)
{
    // Example: stores A and B fail, and one toast appears. A then writes again while B still
    // fails; if A fails again, the set is not empty, so no toast appears.
    const bool firstOfRun = m_failing.empty();
    // A store that fails repeatedly stays a single entry.
    m_failing.insert(notification.sender);
    if (firstOfRun) {
        // The code in userInfo is turned into the same disk-error wording a download shows.
        const auto error = static_cast<int>(notification.userInfo["error"].integerValue());
        KSBBaseViewController::showError(kit::HttpError::ofDisk(error).description);
    }
}

void RecordWriteWarning::writtenAgain(const kit::Notification& notification)
{
    // Erasing a sender that is not in the set does nothing.
    m_failing.erase(notification.sender);
}
