/*
 * Collects the text elements of a list value in order, capped at a limit; hot terms apply this to
 * the list under the reply's nested data keys.
 */
#include "src/browse/TermList.h"

#include "src/model/ListLimits.h"

std::vector<std::string> TermList::textsIn(const kit::Value& list, std::size_t limit)
{
    std::vector<std::string> terms;
    if (const kit::Array* elements = list.asArray()) {
        // A limit of 0 yields an empty vector.
        for (auto it = elements->begin(); it != elements->end() && terms.size() < limit; ++it) {
            if (const std::string* term = it->asString())
                terms.push_back(*term);
        }
    }
    return terms;
}

std::vector<std::string> TermList::hotTermsIn(const kit::Value& reply)
{
    return textsIn(reply.at({ "Data", "data" }), ListLimits::kHotTerms);
}
