#pragma once

#include <memory>

namespace kit {
class Button;
}
class KSBVideoInfoModel;

// Whether the play page's video is a favourite on the server, shown on the bar's favourite button
// (its title and tag) and the full-screen player's. An answer that arrives after the owner has gone
// changes nothing. Owned by the page; main thread only.
class PlayFavourite {
public:
    // The buttons that show the state.
    void setButtons(std::shared_ptr<kit::Button> bar, std::shared_ptr<kit::Button> fullScreen);

    // Asks the server; a failed question shows "not a favourite".
    void ask(const KSBVideoInfoModel& video);
    // Asks the server to turn the state the bar's button shows; shows the change once it is made.
    void toggle(const KSBVideoInfoModel& video);

    // The bar button's tag for each state: the state lives in the tag, so the button carries it.
    static constexpr int kFavouriteTag = 998;
    static constexpr int kNotFavouriteTag = 999;

private:
    struct Buttons {
        std::shared_ptr<kit::Button> bar;
        std::shared_ptr<kit::Button> fullScreen;
        void show(bool favourite) const;
    };
    std::shared_ptr<Buttons> m_buttons { std::make_shared<Buttons>() };
};
