/*
 * Computes hex MD5 digests with OpenSSL's EVP interface, using the shared context's MD5 handle.
 */
#include "kit/base/Md5.h"

#include "kit/base/OpenSslContext.h"

#include <openssl/evp.h>

namespace kit {

std::string Md5::hex(std::string_view text)
{
    // When there is no NUL, find gives npos and the whole text is kept; "ab\0cd" hashes only "ab".
    text = text.substr(0, text.find('\0'));
    return hexOfBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string Md5::hexOfBytes(std::span<const std::uint8_t> bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const EVP_MD* md5 = OpenSslContext::shared().md5();
    // An unavailable algorithm or a failed digest gives an empty string.
    if (!md5 || !EVP_Digest(bytes.data(), bytes.size(), digest, &length, md5, nullptr))
        return {};
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // The high nibble comes first, so byte 0x3f gives "3f".
        out += digits[digest[i] >> 4];
        out += digits[digest[i] & 0xf];
    }
    return out;
}

} // namespace kit
