#pragma once

#include "kit/base/NotificationCenter.h"

#include <set>

// Tells the person when a record file cannot be written (a full disk, a read-only caches folder):
// one error toast, in the words a download shows for the same fault of the disk, when the first
// store's writes start failing, and none again until every store that failed has written again.
// The stores keep the changes and write them once the disk takes them (RecordStore). Main thread.
class RecordWriteWarning {
public:
    // Starts listening to the record stores (the launch).
    void start();

private:
    void failed(const kit::Notification& notification);
    void writtenAgain(const kit::Notification& notification);

    std::set<const void*> m_failing; // the stores whose last write failed
    kit::NotificationCenter::Observation m_failedObservation;
    kit::NotificationCenter::Observation m_writtenObservation;
};
