/*
 * Gives the web page base its title and server path template.
 */
#include "src/personal/AboutOurViewController.h"

AboutOurViewController::AboutOurViewController()
    : WebPageViewController("关于我们", "/api_about_us_ios.jsp?package=%@")
{
}
