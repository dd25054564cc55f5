#pragma once

namespace kit {

class ScrollView;

// What a scroll view tells the page that watches it. Every operation has an empty default.
// Table and collection delegates build on it (virtually, so one page may watch several kinds).
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;

    // The offset changed: by code, by the finger, while decelerating or bouncing, and at every
    // step of an animated offset.
    virtual void scrollViewDidScroll(ScrollView&) { }
    virtual void scrollViewWillBeginDragging(ScrollView&) { }
    // The finger lifted; `willDecelerate` when the content goes on moving (gliding, bouncing
    // back or settling on a page).
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) { }
    virtual void scrollViewDidEndDecelerating(ScrollView&) { }
    // An animated offset set from code reached its end.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) { }
};

} // namespace kit
