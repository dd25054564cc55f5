#pragma once

#include "kit/base/Value.h"

class KSBAdvertisingView;

// The page that owns an ad banner carousel, told which ad was tapped. Main thread only.
class KSBAdvertisingViewDelegate {
public:
    virtual ~KSBAdvertisingViewDelegate() = default;

    // `ad` is the tapped page's dictionary, as the list held it.
    virtual void adView(KSBAdvertisingView& view, const kit::Value& ad) = 0;
};
