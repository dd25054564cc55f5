#include "src/personal/ExonerateDeclareViewController.h"

std::shared_ptr<ExonerateDeclareViewController> ExonerateDeclareViewController::make()
{
    return std::make_shared<ExonerateDeclareViewController>();
}

ExonerateDeclareViewController::ExonerateDeclareViewController()
    : WebPageViewController("免责声明", "/api_disclaimer_ios.jsp?package=%@")
{
}
