#pragma once

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "src/model/KSBHomeVideoModel.h"
#include "src/model/KSBVideoInfoModel.h"

#include <memory>
#include <string>

// The poster tile of every video list: the poster with rounded corners, the video's name on a
// 30-point strip under it, and a caption (the video's tag, else its score) on a dark strip along
// the poster's bottom edge. Filling it again (a reused cell) replaces name, caption and poster.
// Main thread only.
class KSBViewMovie : public kit::View {
public:
    static std::shared_ptr<KSBViewMovie> make(const kit::Rect& frame);
    explicit KSBViewMovie(const kit::Rect& frame);

    // Lays the subviews out for a tile of the frame's size; the tile's own frame stays.
    void setFrameView(const kit::Rect& frame);
    // Shows the video: name, caption and poster.
    void setDataVideoInfoWithInfo(const std::shared_ptr<KSBVideoInfoModel>& info);
    // Shows a home item's video, with the item's own picture in place of the poster when it has one.
    void setRecommendDataVideoInfoWithInfo(const std::shared_ptr<KSBHomeVideoModel>& item);

    // The caption of a video: its tag when it has one (even an empty one), else "评分:" and its
    // score, else "评分:无".
    static std::string captionFor(const KSBVideoInfoModel& info);

    const std::shared_ptr<kit::ImageView>& imageView() const { return m_imageView; }
    const std::shared_ptr<kit::View>& nameView() const { return m_nameView; }
    const std::shared_ptr<kit::Label>& Name() const { return m_name; }
    const std::shared_ptr<kit::View>& view1() const { return m_view1; }
    const std::shared_ptr<kit::Label>& Score() const { return m_score; }
    const std::shared_ptr<KSBVideoInfoModel>& VideoInfo() const { return m_videoInfo; }

    // How far below the tile the text of the longest name shown runs: two lines of the name's
    // font, with the room under them, are taller than the name strip. A list that stacks tiles
    // leaves this much between them, or the tile below covers the second line.
    static double nameOverhang();

    static constexpr double kNameStripHeight = 30;
    static constexpr double kCornerRadius = 8;
    static constexpr const char* kPlaceholder = "默认加载图";

private:
    void layOut(double width, double height, double captionStripTop, double captionStripHeight);
    void fitName();
    // The height of a name label `width` wide for its text: one line or two and a little room, a
    // longer name two lines exactly.
    static double nameHeight(const kit::Label& name, double width);
    void showPoster(const kit::Value& picture);

    std::shared_ptr<kit::ImageView> m_imageView;
    std::shared_ptr<kit::View> m_nameView;
    std::shared_ptr<kit::Label> m_name;
    std::shared_ptr<kit::View> m_view1;
    std::shared_ptr<kit::Label> m_score;
    std::shared_ptr<KSBVideoInfoModel> m_videoInfo;
};
