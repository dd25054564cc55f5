#pragma once

#include "kit/ui/Button.h"
#include "src/model/KSBVideoInfoModel.h"
#include "src/widgets/KSBBacktoApplicationsDelegate.h"
#include "src/widgets/KSBBaseViewController.h"

#include <memory>

// The rate-the-app page ("评价"), opened instead of the play page for a video marked for it. Its
// button opens the stored "CommentUrl" outside the app; when the app is active again the page
// records that the user went to rate ("isEvaluation" "1") and opens the play page, which returns
// past this page to the page that opened it.
class ShareApplicationContrller : public KSBBaseViewController, public KSBBacktoApplicationsDelegate {
public:
    // The video to play afterwards.
    const std::shared_ptr<KSBVideoInfoModel>& model() const { return m_model; }
    void setModel(std::shared_ptr<KSBVideoInfoModel> model) { m_model = std::move(model); }
    // The page that opened this one.
    const std::shared_ptr<kit::ViewController>& classController() const { return m_classController; }
    void setClassController(std::shared_ptr<kit::ViewController> page) { m_classController = std::move(page); }

    const std::shared_ptr<kit::Button>& goButton() const { return m_goButton; }
    void GoAppStoreClick(kit::Button& button);

    void backApplication() override;
    void OutApplication() override { }

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<KSBVideoInfoModel> m_model;
    std::shared_ptr<kit::ViewController> m_classController;
    std::shared_ptr<kit::Button> m_goButton;
};
