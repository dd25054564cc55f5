#pragma once

#include "kit/base/Value.h"

#include <string>
#include <vector>

// Search terms as replies and files hold them: the texts of a list, in order. Anything in the
// list that is not a text is not a term, and a value that is not a list holds none.
class TermList {
public:
    TermList() = delete;

    static std::vector<std::string> textsIn(const kit::Value& list);
};
