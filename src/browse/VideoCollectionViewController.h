#pragma once

#include "src/app/KSBBaseViewController.h"

#include <memory>
#include <string>

// The topic list page: a topic's videos under the topic's title. So far it shows the title; its
// list comes with the catalogue pages.
class VideoCollectionViewController : public KSBBaseViewController {
public:
    static std::shared_ptr<VideoCollectionViewController> make();

    // The page title, shown when the view loads.
    const std::string& titleStr() const { return m_titleStr; }
    void setTitleStr(std::string title) { m_titleStr = std::move(title); }
    // The topic id the list is asked for.
    const std::string& typeV() const { return m_typeV; }
    void setTypeV(std::string topicId) { m_typeV = std::move(topicId); }

protected:
    void viewDidLoad() override;

private:
    std::string m_titleStr;
    std::string m_typeV;
};
