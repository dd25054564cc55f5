#pragma once

#include "src/app/KSBBaseViewController.h"

#include <memory>

// The live-TV page, the third tab when the server allows it. So far an empty page; its channel
// categories come with the live pages.
class TVLiveViewController : public KSBBaseViewController {
public:
    static std::shared_ptr<TVLiveViewController> make();
};
