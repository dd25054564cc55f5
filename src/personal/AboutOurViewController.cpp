#include "src/personal/AboutOurViewController.h"

std::shared_ptr<AboutOurViewController> AboutOurViewController::make()
{
    return std::make_shared<AboutOurViewController>();
}

AboutOurViewController::AboutOurViewController()
    : WebPageViewController("关于我们", "/api_about_us_ios.jsp?package=%@")
{
}
