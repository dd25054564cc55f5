#pragma once

#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "src/playback/DiscOverlay.h"

#include <memory>

// The gesture panel: a dark disc over the middle of a host view with a picture and a one-line
// text under it, shown while a pan seeks or changes the brightness. The panel itself is a
// zero-sized, non-clipping view at the host's origin. Its owner sets the picture and the text,
// fades it and takes it away. Main thread only.
class progressView : public DiscOverlay {
public:
    // A panel on `host` with `image` (the callers pass none and set it later) and the text
    // "00:00:00".
    static std::shared_ptr<progressView> make(kit::View& host, const kit::Image& image = {});
    progressView();

    const std::shared_ptr<kit::ImageView>& imageView() const { return m_imageView; }
    const std::shared_ptr<kit::Label>& label() const { return m_label; }

private:
    std::shared_ptr<kit::ImageView> m_imageView;
    std::shared_ptr<kit::Label> m_label;
};
