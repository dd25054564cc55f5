#include "src/live/TVLiveViewController.h"

std::shared_ptr<TVLiveViewController> TVLiveViewController::make()
{
    return std::make_shared<TVLiveViewController>();
}
