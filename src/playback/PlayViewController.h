#pragma once

#include "src/app/KSBBaseViewController.h"
#include "src/model/KSBVideoInfoModel.h"

#include <memory>

// The play page, as far as the shell opens it: the video to play, whether the rate-the-app page
// opened it, and the page to go back to past the rate-the-app page. The page itself comes with the
// playback pages.
class PlayViewController : public KSBBaseViewController {
public:
    static std::shared_ptr<PlayViewController> make();

    const std::shared_ptr<KSBVideoInfoModel>& Model() const { return m_model; }
    void setModel(std::shared_ptr<KSBVideoInfoModel> model) { m_model = std::move(model); }
    bool isEvaluation() const { return m_isEvaluation; }
    void setIsEvaluation(bool isEvaluation) { m_isEvaluation = isEvaluation; }
    std::shared_ptr<kit::ViewController> classController() const { return m_classController.lock(); }
    void setClassController(std::weak_ptr<kit::ViewController> page) { m_classController = std::move(page); }

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<KSBVideoInfoModel> m_model;
    bool m_isEvaluation { false };
    std::weak_ptr<kit::ViewController> m_classController;
};
