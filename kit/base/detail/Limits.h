#pragma once

#include <cstddef>

namespace kit::detail {

// Readers of outside input refuse deeper nesting than this, so that no later walk of a value
// (copy, write, destruction) can exhaust the stack.
constexpr std::size_t maximumNestingDepth = 512;

// Formats with references (binary property lists, keyed archives) copy a shared object into every
// place that refers to it. A file may expand to this many objects: plenty for a file written
// without shared containers, yet few bytes cannot ask for an exponential tree.
constexpr std::size_t expansionBudget(std::size_t inputSize)
{
    constexpr std::size_t ceiling = 1 << 20;
    return inputSize >= ceiling / 16 ? ceiling : 1024 + 16 * inputSize;
}

} // namespace kit::detail
