#pragma once

// The page told that a new in-app message was stored (the personal page, or the message list while
// it is open); it sits in the application delegate's Kdelegate slot.
class KSBPushDelegate {
public:
    virtual ~KSBPushDelegate() = default;

    virtual void updateMessge() = 0;
};
