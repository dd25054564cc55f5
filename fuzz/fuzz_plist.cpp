/*
 * Aborts on any failed property-list check, so the fuzzer records that input.
 */
#include "fuzz/ParserChecks.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    if (!fuzzcheck::checkPropertyList(fuzzcheck::bytesOf(data, size)))
        std::abort();
    return 0;
}
