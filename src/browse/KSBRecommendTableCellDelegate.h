#pragma once

class KSBRecommendTableCell;

// What a home section row tells its page. Main thread only.
class KSBRecommendTableCellDelegate {
public:
    virtual ~KSBRecommendTableCellDelegate() = default;

    // The row's more button was tapped.
    virtual void ClickButtonMore(KSBRecommendTableCell& row) = 0;
    // The tile at 1-based position `tag` of the row's section was tapped.
    virtual void ClickImage(KSBRecommendTableCell& row, int tag) = 0;
};
