#pragma once

#include "kit/base/Value.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Search terms as replies and files hold them: the texts of a list, in order. Anything in the
// list that is not a text is not a term, and a value that is not a list holds none; past `limit`
// terms the rest are left out.
class TermList {
public:
    TermList() = delete;

    static std::vector<std::string> textsIn(const kit::Value& list, std::size_t limit = SIZE_MAX);
    // The hot search terms of a reply ("Data"."data"), the first ListLimits::kHotTerms of them.
    static std::vector<std::string> hotTermsIn(const kit::Value& reply);
};
