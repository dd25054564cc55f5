#pragma once

#include "src/personal/WebPageViewController.h"

#include <memory>

// "关于我们", about the app and its makers.
class AboutOurViewController : public WebPageViewController {
public:
    AboutOurViewController();
};
