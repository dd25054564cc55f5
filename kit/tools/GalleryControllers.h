#pragma once

#include "kit/ui/ViewController.h"

#include <memory>

// The gallery's page of pages, under a navigation bar with a badged message button: a text
// field and a text view, and buttons that push a page (which may turn to landscape), show an
// alert, the success and error toasts, a loading indicator, and a web page.
std::shared_ptr<kit::ViewController> makeControllersGalleryPage();
