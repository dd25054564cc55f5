#pragma once

#include "kit/ui/TextField.h"
#include "src/app/KSBBaseViewController.h"

#include <memory>
#include <optional>
#include <string>

// The search page. So far it puts the text it was given into its search field, which takes the
// keyboard; the hot terms, history, suggestions and results come with the catalogue pages.
class SearchViewController : public KSBBaseViewController {
public:
    static std::shared_ptr<SearchViewController> make();

    // Set before the page loads; may be missing.
    const std::optional<std::string>& searchString() const { return m_searchString; }
    void setSearchString(std::optional<std::string> text) { m_searchString = std::move(text); }

    const std::shared_ptr<kit::TextField>& searchField() const { return m_searchField; }

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    std::optional<std::string> m_searchString;
    std::shared_ptr<kit::TextField> m_searchField;
};
