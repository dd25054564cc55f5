#pragma once

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ReusableView.h"

namespace kit {

// One row of a table. Pages put their own views into `contentView`, or use the cell's picture
// and texts, laid out by its style: Default (picture and one text), Value1 (a text on the left,
// a grey one on the right) or Subtitle (a text over a smaller grey one). The texts and the
// picture are made on first use. The cell draws its selection (grey while touched or selected,
// unless the selection style is None), its accessory on the right and, while its table edits
// with a selection mark, a round mark on the left that the content moves aside for.
class TableViewCell : public ReusableView {
public:
    enum class Style { Default, Value1, Subtitle };
    enum class SelectionStyle { None, Default };
    enum class AccessoryType { None, DisclosureIndicator, Checkmark };

    static std::shared_ptr<TableViewCell> make(Style style = Style::Default, std::string reuseIdentifier = {});
    explicit TableViewCell(Style style = Style::Default, std::string reuseIdentifier = {});

    Style style() const { return m_style; }
    const std::shared_ptr<View>& contentView() const { return m_contentView; }
    const std::shared_ptr<Label>& textLabel();
    // Value1 and Subtitle cells only; nullptr for Default.
    std::shared_ptr<Label> detailTextLabel();
    const std::shared_ptr<ImageView>& imageView();

    AccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(AccessoryType type);
    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(SelectionStyle style);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted, bool animated = false);
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing, bool animated = false);

    void automationProperties(AutomationProperties& properties) const override;

    static constexpr double kSelectionMarkWidth = 38;
    static constexpr double kAccessoryWidth = 33;

protected:
    // Clears the selection and the highlight; the content is the page's to reset.
    void prepareForReuse() override;
    void layoutSubviews() override;
    void draw(Painter& painter) override;

private:
    friend class TableView;
    // What the table decides for its rows.
    void setSeparator(bool visible, const Color& color, const EdgeInsets& inset);
    void setShowsSelectionMark(bool shows);
    void layoutTexts(const Rect& area);

    Style m_style { Style::Default };
    std::shared_ptr<View> m_contentView;
    std::shared_ptr<Label> m_textLabel;
    std::shared_ptr<Label> m_detailTextLabel;
    std::shared_ptr<ImageView> m_imageView;
    std::shared_ptr<View> m_separator;
    EdgeInsets m_separatorInset;
    AccessoryType m_accessoryType { AccessoryType::None };
    SelectionStyle m_selectionStyle { SelectionStyle::Default };
    bool m_selected { false };
    bool m_highlighted { false };
    bool m_editing { false };
    bool m_showsSelectionMark { false };
};

} // namespace kit
