#include "src/personal/CommonIssueViewController.h"

std::shared_ptr<CommonIssueViewController> CommonIssueViewController::make()
{
    return std::make_shared<CommonIssueViewController>();
}

CommonIssueViewController::CommonIssueViewController()
    : WebPageViewController("常见问题", "/api_question_ios.jsp?package=%@")
{
}
