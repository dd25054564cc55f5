#include "src/browse/SearchViewController.h"

std::shared_ptr<SearchViewController> SearchViewController::make()
{
    return std::make_shared<SearchViewController>();
}

void SearchViewController::viewDidLoad()
{
    KSBBaseViewController::viewDidLoad();
    m_searchField = kit::TextField::make({ 0, 0, 220, 30 });
    m_searchField->setBackgroundColor(kit::Color::whiteColor());
    m_searchField->setText(m_searchString.value_or(""));
    navigationItem()->setTitleView(m_searchField);
}

// The field takes the keyboard once it is on screen.
void SearchViewController::viewDidAppear(bool animated)
{
    KSBBaseViewController::viewDidAppear(animated);
    m_searchField->becomeFirstResponder();
}
