#pragma once

#include "src/model/KSBVideoDetailListSingleModel.h"

#include <memory>
#include <string>
#include <vector>

class KSBMultipleChoiceView;

// The page told which episodes the download picker's user chose.
class KSBMultipleChoiceViewDelegate {
public:
    virtual ~KSBMultipleChoiceViewDelegate() = default;

    // The episodes in the order they were chosen, and their grid rows as decimal text, element k
    // of one belonging to element k of the other.
    virtual void KSBMultipleChoiceViewSelectDataArrayWithArrayWitchNumber(KSBMultipleChoiceView& picker,
        const std::vector<std::shared_ptr<KSBVideoDetailListSingleModel>>& episodes,
        const std::vector<std::string>& rows)
        = 0;
};
