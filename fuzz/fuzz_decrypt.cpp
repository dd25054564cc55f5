// The reply path: Base64 text, then DES-CBC with the default reply key and IV.
#include "kit/base/Base64.h"
#include "kit/base/DesCbc.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto cipher = kit::Base64::decode(text))
        kit::DesCbc::decrypt(*cipher, "nurrivid", "12345678");
    return 0;
}
