#include "src/personal/MineCollectCell.h"

#include "src/model/KSBVideoInfoModel.h"
#include "src/widgets/CellParts.h"
#include "src/widgets/UIImageViewKSB.h"

MineCollectCell::MineCollectCell()
    : kit::TableViewCell(Style::Default, kReuseIdentifier)
    , m_imageview(CellParts::roundedPicture(kit::ContentMode::AspectFill))
    , m_name(CellParts::label(kit::Font::boldSystem(15), kit::Color::darkGrayColor()))
    , m_tagText(CellParts::label(kit::Font::system(13), kit::Color::grayColor()))
{
    contentView()->addSubview(m_imageview);
    contentView()->addSubview(m_name);
    contentView()->addSubview(m_tagText);
}

void MineCollectCell::setVideo(const kit::Value& video)
{
    auto model = KSBVideoInfoModel::initWithDict(video);
    UIImageViewKSB::setKsbImageWithURL(m_imageview, model->Picture(), kit::Image::named(kPlaceholder));
    m_name->setText(model->Name().decimalText());
    m_tagText->setText(model->Tag().decimalText());
}

void MineCollectCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    m_imageview->setFrame({ 10, 10, 64, 84 });
    // The text width is the content width less 96: 86 before the text and 10 after it. Example:
    // 375 gives 279.
    m_name->setFrame({ 86, 26, width - 96, 20 });
    m_tagText->setFrame({ 86, 56, width - 96, 18 });
}
