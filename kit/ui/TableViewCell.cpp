/*
 * Lays out and paints one table row: a content view holding the labels and image, an optional
 * separator line, and accessory and selection marks painted straight in draw. Labels and the image
 * view are made only on first access, with fonts and colours picked by the cell's style, and each
 * creation requests layout. layoutSubviews narrows the content view for the selection mark and the
 * accessory, then places the texts inside it; selection and highlight changes only repaint.
 * TableView calls setSelected, setEditing, setShowsSelectionMark and setSeparator as it configures
 * each cell.
 */
#include "kit/ui/TableViewCell.h"

#include "kit/ui/Painter.h"

#include <algorithm>
#include <numbers>

namespace kit {

namespace {

constexpr double kMargin = 15;
const Color kSelectedBackground = Color::rgb(217, 217, 217);
const Color kChevronColor = Color::rgb(199, 199, 204);
const Color kDetailColor = Color::rgb(142, 142, 147);

// A tick inside `box`, as the checkmark accessory and the filled selection mark draw it.
void drawTick(Painter& painter, const Rect& box, const Color& color, double lineWidth)
{
    // The tick runs from a point on the box's left edge down to its bottom edge, then up to the
    // top-right corner, scaled to the box.
    Point a { box.x(), box.y() + box.height() * 0.55 };
    Point b { box.x() + box.width() * 0.38, box.maxY() };
    Point c { box.maxX(), box.y() };
    painter.drawLine(a, b, color, lineWidth, true);
    painter.drawLine(b, c, color, lineWidth, true);
}

} // namespace

std::shared_ptr<TableViewCell> TableViewCell::make(Style style, std::string reuseIdentifier)
{
    return std::make_shared<TableViewCell>(style, std::move(reuseIdentifier));
}

TableViewCell::TableViewCell(Style style, std::string reuseIdentifier)
    : ReusableView({ 0, 0, 320, 44 }, std::move(reuseIdentifier))
    , m_style(style)
    , m_contentView(View::make({ 0, 0, 320, 44 }))
{
    setBackgroundColor(Color::whiteColor());
    addSubview(m_contentView);
}

const std::shared_ptr<Label>& TableViewCell::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = Label::make();
        // The subtitle style uses a smaller title font than the other styles.
        m_textLabel->setFont(Font::system(m_style == Style::Subtitle ? 16 : 17));
        m_contentView->addSubview(m_textLabel);
        setNeedsLayout();
    }
    return m_textLabel;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel()
{
    // The default style has no detail label; every call returns nullptr.
    if (m_style == Style::Default)
        return nullptr;
    if (!m_detailTextLabel) {
        m_detailTextLabel = Label::make();
        m_detailTextLabel->setFont(Font::system(m_style == Style::Subtitle ? 12 : 17));
        // The subtitle style draws its detail in black; the other non-default styles use the grey
        // detail colour.
        m_detailTextLabel->setTextColor(m_style == Style::Subtitle ? Color::blackColor() : kDetailColor);
        if (m_style == Style::Value1)
            m_detailTextLabel->setTextAlignment(TextAlignment::Right);
        m_contentView->addSubview(m_detailTextLabel);
        setNeedsLayout();
    }
    return m_detailTextLabel;
}

const std::shared_ptr<ImageView>& TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = ImageView::make();
        m_imageView->setContentMode(ContentMode::AspectFit);
        // Index 0 keeps the image behind both labels within the content view.
        m_contentView->insertSubview(m_imageView, 0);
        setNeedsLayout();
    }
    return m_imageView;
}

void TableViewCell::setAccessoryType(AccessoryType type)
{
    m_accessoryType = type;
    setNeedsLayout();
}

void TableViewCell::setSelectionStyle(SelectionStyle style)
{
    m_selectionStyle = style;
    setNeedsDisplay();
}

void TableViewCell::setSelected(bool selected, bool)
{
    m_selected = selected;
    setNeedsDisplay();
}

void TableViewCell::setHighlighted(bool highlighted, bool)
{
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void TableViewCell::setEditing(bool editing, bool)
{
    // Unchanged state returns early, so configuring a cell each pass does not force a new layout.
    if (editing == m_editing)
        return;
    m_editing = editing;
    setNeedsLayout();
}

void TableViewCell::setShowsSelectionMark(bool shows)
{
    if (shows == m_showsSelectionMark)
        return;
    m_showsSelectionMark = shows;
    setNeedsLayout();
}

void TableViewCell::setSeparator(bool visible, const Color& color, const EdgeInsets& inset)
{
    if (!visible) {
        // The separator is hidden rather than removed, so turning it back on reuses the same view.
        if (m_separator)
            m_separator->setHidden(true);
        return;
    }
    if (!m_separator) {
        m_separator = View::make();
        m_separator->setUserInteractionEnabled(false);
        addSubview(m_separator);
    }
    m_separator->setHidden(false);
    m_separator->setBackgroundColor(color);
    m_separatorInset = inset;
    setNeedsLayout();
}

void TableViewCell::prepareForReuse()
{
    ReusableView::prepareForReuse();
    // A reused cell drops its old selection and highlight; the table sets the new row's state when
    // it configures it.
    setSelected(false);
    setHighlighted(false);
}

void TableViewCell::layoutSubviews()
{
    Rect b = bounds();
    // Example: with no mark and a disclosure indicator, a 320-wide cell gets a content view 320
    // minus kAccessoryWidth wide, starting at 0.
    double left = m_editing && m_showsSelectionMark ? kSelectionMarkWidth : 0;
    double right = m_accessoryType == AccessoryType::None ? 0 : kAccessoryWidth;
    m_contentView->setFrame({ left, 0, std::max(0.0, b.width() - left - right), b.height() });
    layoutTexts(m_contentView->bounds());
    if (m_separator) {
        double width = b.width() - m_separatorInset.left - m_separatorInset.right;
        // The line is half a point tall along the bottom edge; bringing it to the front keeps it
        // above the content view.
        m_separator->setFrame({ m_separatorInset.left, b.height() - 0.5, std::max(0.0, width), 0.5 });
        bringSubviewToFront(*m_separator);
    }
}

void TableViewCell::layoutTexts(const Rect& area)
{
    double x = kMargin;
    if (m_imageView && !m_imageView->image().isEmpty()) {
        Size size = m_imageView->image().size();
        // The image shrinks to the area's height but never grows: a 40 by 20 image in a 44-tall
        // area stays 40 by 20, putting the text at x 70; an 80 by 60 image becomes about 58.7 by
        // 44.
        double side = std::min(size.height, area.height());
        double width = size.height > 0 ? size.width * side / size.height : 0;
        m_imageView->setFrame({ kMargin, (area.height() - side) / 2, width, side });
        x = kMargin + width + kMargin;
    }
    double width = std::max(0.0, area.width() - x - kMargin);
    double height = area.height();
    if (m_style == Style::Subtitle) {
        // Title and detail stack as one block, centred vertically together.
        double top = m_textLabel ? m_textLabel->font().lineHeight() : 0;
        double bottom = m_detailTextLabel ? m_detailTextLabel->font().lineHeight() : 0;
        double y = (height - top - bottom) / 2;
        if (m_textLabel)
            m_textLabel->setFrame({ x, y, width, top });
        if (m_detailTextLabel)
            m_detailTextLabel->setFrame({ x, y + top, width, bottom });
        return;
    }
    double detailWidth = 0;
    if (m_style == Style::Value1 && m_detailTextLabel) {
        // The detail label takes its natural width up to the space available, against the right
        // edge; the title gets the rest less a 6-point gap, e.g. width 275 and detail 60 leave the
        // title 209.
        detailWidth = std::min(width, m_detailTextLabel->sizeThatFits({ 0, 0 }).width);
        m_detailTextLabel->setFrame({ x + width - detailWidth, 0, detailWidth, height });
    }
    if (m_textLabel)
        m_textLabel->setFrame({ x, 0, std::max(0.0, width - detailWidth - (detailWidth > 0 ? 6 : 0)), height });
}

void TableViewCell::draw(Painter& painter)
{
    Rect b = bounds();
    // Highlighted and selected look the same, unless the selection style is None.
    if (m_selectionStyle != SelectionStyle::None && (m_highlighted || m_selected))
        painter.fillRect(b, kSelectedBackground);
    if (m_editing && m_showsSelectionMark) {
        // A 22 by 22 mark, vertically centred in the strip that layoutSubviews keeps free on the
        // left.
        Rect mark { (kSelectionMarkWidth - 22) / 2 + 4, b.midY() - 11, 22, 22 };
        if (m_selected) {
            painter.fillEllipse(mark, tintColor());
            drawTick(painter, mark.insetBy(6, 7), Color::whiteColor(), 1.5);
        } else {
            // An unselected row shows only an outlined circle.
            painter.strokeArc(mark.center(), 10.5, 0, 2 * std::numbers::pi, kChevronColor, 1);
        }
    }
    if (m_accessoryType == AccessoryType::DisclosureIndicator) {
        // The chevron's tip sits kMargin from the right edge, at mid-height.
        double x = b.maxX() - kMargin - 8;
        painter.drawLine({ x, b.midY() - 6.5 }, { x + 7, b.midY() }, kChevronColor, 2);
        painter.drawLine({ x + 7, b.midY() }, { x, b.midY() + 6.5 }, kChevronColor, 2);
    } else if (m_accessoryType == AccessoryType::Checkmark) {
        drawTick(painter, { b.maxX() - kMargin - 14, b.midY() - 5.5, 14, 11 }, tintColor(), 2);
    }
}

void TableViewCell::automationProperties(AutomationProperties& properties) const
{
    ReusableView::automationProperties(properties);
    // Adds the selected state as "1" or "0" after the base class's properties.
    properties.emplace_back("selected", m_selected ? "1" : "0");
}

} // namespace kit
