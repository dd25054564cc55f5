#pragma once

#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>

// A row of a variety show's portrait episode list: one framed line of text, which the table
// fills and colours.
class VarietyTableViewCell : public kit::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "VarietyTableViewCell";

    VarietyTableViewCell();

    const std::shared_ptr<kit::Label>& name() const { return m_name; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::Label> m_name;
};
