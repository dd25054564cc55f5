#pragma once

class KSBSengmentedControl;

// The page told which segment was chosen, on every tap (the selected one's too) and on every
// selection from code.
class KSBSengmentedControlDelegate {
public:
    virtual ~KSBSengmentedControlDelegate() = default;

    // The 0-based index of the segment and the control it belongs to.
    virtual void hySegmentedControlSelectAtIndex(int index, KSBSengmentedControl& control) = 0;
};
