#pragma once

// The numbers a bench takes on its command line. The whole argument must be the number, else the
// bench stops and names the argument: atoi would read "5k" as 5 and "many" as 0, and the bench
// would measure something nobody asked for.

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace bench {

template<typename Number>
Number numberArgument(std::string_view text, const char* name)
{
    Number value {};
    const char* end = text.data() + text.size();
    auto read = std::from_chars(text.data(), end, value);
    if (text.empty() || read.ec != std::errc() || read.ptr != end) {
        std::fprintf(stderr, "%s is not a number: \"%.*s\"\n", name, static_cast<int>(text.size()), text.data());
        std::exit(2);
    }
    return value;
}

// The argument at `index`, or `fallback` when the command line is shorter.
template<typename Number>
Number numberArgument(int argc, char** argv, int index, Number fallback, const char* name)
{
    return index < argc ? numberArgument<Number>(argv[index], name) : fallback;
}

// "WIDTHxHEIGHT", as 360x640.
inline std::pair<int, int> sizeArgument(std::string_view text, const char* name)
{
    const auto times = text.find('x');
    if (times == std::string_view::npos) {
        std::fprintf(stderr, "%s is not WIDTHxHEIGHT: \"%.*s\"\n", name, static_cast<int>(text.size()), text.data());
        std::exit(2);
    }
    return { numberArgument<int>(text.substr(0, times), name), numberArgument<int>(text.substr(times + 1), name) };
}

} // namespace bench
