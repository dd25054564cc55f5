#include "src/browse/VideoCollectionViewController.h"

std::shared_ptr<VideoCollectionViewController> VideoCollectionViewController::make()
{
    return std::make_shared<VideoCollectionViewController>();
}

void VideoCollectionViewController::viewDidLoad()
{
    KSBBaseViewController::viewDidLoad();
    setTitle(m_titleStr);
}
