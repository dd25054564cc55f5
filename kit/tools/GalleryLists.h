#pragma once

#include "kit/ui/ViewController.h"

#include <memory>

// The gallery's page of lists: a paging carousel, a table with pull-to-refresh and an editing
// mode that selects and deletes rows, a grid that loads more when pulled up past its end, and
// a progress ring that fills while touched.
std::shared_ptr<kit::ViewController> makeListsGalleryPage();
