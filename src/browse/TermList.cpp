#include "src/browse/TermList.h"

std::vector<std::string> TermList::textsIn(const kit::Value& list)
{
    std::vector<std::string> terms;
    if (const kit::Array* elements = list.asArray()) {
        for (const kit::Value& element : *elements) {
            if (const std::string* term = element.asString())
                terms.push_back(*term);
        }
    }
    return terms;
}
