/*
 * Gives the web page base the common-questions title and path template.
 */
#include "src/personal/CommonIssueViewController.h"

CommonIssueViewController::CommonIssueViewController()
    : WebPageViewController("常见问题", "/api_question_ios.jsp?package=%@")
{
}
