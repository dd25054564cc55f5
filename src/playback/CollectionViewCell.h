#pragma once

#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewCell.h"

#include <memory>

// The selectable episode item of the landscape list, the download picker and the
// batch-download page: one framed button filling the cell. The button takes no touches (the
// collection view's selection does); its users set its title, background and the mark.
class CollectionViewCell : public kit::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "CollectionViewCellindentfly";

    static std::shared_ptr<CollectionViewCell> make(const kit::Rect& frame = {});
    explicit CollectionViewCell(const kit::Rect& frame = {});

    const std::shared_ptr<kit::Button>& SelectBtn() const { return m_selectBtn; }
    // Marked in a picker.
    bool isSelect() const { return m_isSelect; }
    void setIsSelect(bool isSelect) { m_isSelect = isSelect; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::Button> m_selectBtn;
    bool m_isSelect { false };
};
