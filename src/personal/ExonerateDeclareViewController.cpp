/*
 * Passes the disclaimer's title and path template to the web page base.
 */
#include "src/personal/ExonerateDeclareViewController.h"

ExonerateDeclareViewController::ExonerateDeclareViewController()
    : WebPageViewController("免责声明", "/api_disclaimer_ios.jsp?package=%@")
{
}
