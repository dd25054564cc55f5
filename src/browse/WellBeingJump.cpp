/*
 * Finds the home sections whose Name equals sectionName and pushes a MoreAndMoreViewController for
 * each. jumpToWellBeing requests the home types and filters the reply through wellBeingSections.
 * moreList then builds each page from the section's Name and Id.
 */
#include "src/browse/WellBeingJump.h"

#include "kit/ui/NavigationController.h"
#include "src/api/KSBNetInterface.h"
#include "src/browse/HomeSections.h"
#include "src/browse/MoreAndMoreViewController.h"
#include "src/store/KSBsharedManger.h"
#include "src/widgets/KSBBaseViewController.h"

void WellBeingJump::jumpToWellBeing(const std::shared_ptr<kit::ViewController>& page)
{
    std::weak_ptr<kit::ViewController> weakPage = page;
    KSBNetInterface::startInterface().getHomeTypeWithUid(KSBsharedManger::startManger().Uid(), "1",
        [weakPage](bool isSuccess, const kit::Value& reply, const std::optional<std::string>& message) {
            auto page = weakPage.lock();
            if (!page)
                return;
            if (!isSuccess) {
                KSBBaseViewController::showError(message.value_or(""));
                return;
            }
            // A page outside a navigation controller has nowhere to push, so the reply is dropped.
            auto navigation = page->navigationController();
            if (!navigation)
                return;
            // Each matching section gets its own page, pushed in reply order, so two matches stack
            // two lists with the last one on top.
            for (const kit::Value& section : wellBeingSections(reply))
                navigation->pushViewController(moreList(section), true);
        });
}

kit::Array WellBeingJump::wellBeingSections(const kit::Value& reply)
{
    kit::Array found;
    for (const kit::Value& section : HomeSections::in(reply))
        if (const std::string* name = section["Name"].asString(); name && *name == sectionName)
            found.push_back(section);
    return found;
}

std::shared_ptr<kit::ViewController> WellBeingJump::moreList(const kit::Value& section)
{
    auto page = std::make_shared<MoreAndMoreViewController>();
    page->setTitleStr(section["Name"].stringValue());
    page->setTypeV(section["Id"].decimalText());
    return page;
}
