/*
 * Declares a web page whose title and path come from its constructor.
 */
#pragma once

#include "src/personal/WebPageViewController.h"

#include <memory>

// "免责声明", the disclaimer.
class ExonerateDeclareViewController : public WebPageViewController {
public:
    ExonerateDeclareViewController();
};
