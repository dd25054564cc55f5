#pragma once

#include "src/personal/WebPageViewController.h"

#include <memory>

// "常见问题", the questions users ask most.
class CommonIssueViewController : public WebPageViewController {
public:
    CommonIssueViewController();
};
