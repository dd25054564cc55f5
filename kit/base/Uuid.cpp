/*
 * Makes a random UUID from sixteen bytes drawn through the shared OpenSSL context, sets the
 * version and variant bits, and writes the bytes as upper-case hex in dashed groups.
 */
#include "kit/base/Uuid.h"

#include "kit/base/OpenSslContext.h"

#include <openssl/rand.h>

namespace kit {

std::string Uuid::generate()
{
    unsigned char bytes[16];
    if (RAND_bytes_ex(OpenSslContext::shared().context(), bytes, sizeof bytes, 0) != 1)
        return {};
    bytes[6] = (bytes[6] & 0x0f) | 0x40; // version 4
    bytes[8] = (bytes[8] & 0x3f) | 0x80; // RFC 4122 variant
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give 8-4-4-4-12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0xf];
    }
    return out;
}

} // namespace kit
