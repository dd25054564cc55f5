#include "src/playback/PlayViewController.h"

std::shared_ptr<PlayViewController> PlayViewController::make()
{
    return std::make_shared<PlayViewController>();
}

void PlayViewController::viewDidLoad()
{
    KSBBaseViewController::viewDidLoad();
    if (m_model)
        setTitle(m_model->Name().stringValue());
}
