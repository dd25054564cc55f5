#pragma once

#include "kit/ui/IndexPath.h"

class KSBListVideoView;

// The page told which episode was chosen in the landscape list.
class KSBListVideoViewDelegate {
public:
    virtual ~KSBListVideoViewDelegate() = default;

    // The list and the chosen item; its row is the episode's index.
    virtual void KSBListVideo(KSBListVideoView& list, const kit::IndexPath& indexPath) = 0;
};
