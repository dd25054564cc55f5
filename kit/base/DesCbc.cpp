/*
 * Encrypts and decrypts with single DES-CBC through OpenSSL's EVP interface. Both directions share
 * one helper that checks sizes, sets up a context, runs update then final, and trims the output.
 * OpenSSL's default padding is left on, so PKCS#7 is added on encryption and checked on
 * decryption.
 */
#include "kit/base/DesCbc.h"

#include "kit/base/OpenSslContext.h"

#include <limits>
#include <memory>
#include <openssl/evp.h>

namespace kit {

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::optional<std::string> run(std::string_view input, std::string_view key, std::string_view iv, bool encrypting)
{
    const EVP_CIPHER* cipher = OpenSslContext::shared().desCbc();
    // OpenSSL counts bytes in int: a longer input would be cut short without a word.
    if (!cipher || key.size() != DesCbc::BlockSize || iv.size() != DesCbc::BlockSize
        || input.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) - DesCbc::BlockSize)
        return std::nullopt;
    // The context is freed by the smart pointer on every return path, including each failure.
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    auto bytes = [](std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); };
    if (!context || !EVP_CipherInit_ex2(context.get(), cipher, bytes(key), bytes(iv), encrypting ? 1 : 0, nullptr))
        return std::nullopt;

    // Encryption with padding adds between 1 and 8 bytes, so 13 bytes of plain text become 16. The
    // final step writes just after the bytes the update step produced, and the resize afterwards
    // trims the buffer to the real total.
    std::string out(input.size() + DesCbc::BlockSize, '\0');
    auto* cursor = reinterpret_cast<unsigned char*>(out.data());
    int updated = 0;
    int finished = 0;
    if (!EVP_CipherUpdate(context.get(), cursor, &updated, bytes(input), static_cast<int>(input.size()))
        || !EVP_CipherFinal_ex(context.get(), cursor + updated, &finished))
        return std::nullopt;
    out.resize(static_cast<std::size_t>(updated) + static_cast<std::size_t>(finished));
    return out;
}

} // namespace

std::optional<std::string> DesCbc::decrypt(std::string_view cipherText, std::string_view key, std::string_view iv)
{
    // These lengths can never be valid cipher text, so they are rejected before OpenSSL is called.
    if (cipherText.empty() || cipherText.size() % BlockSize != 0)
        return std::nullopt;
    return run(cipherText, key, iv, false);
}

std::optional<std::string> DesCbc::encrypt(std::string_view plainText, std::string_view key, std::string_view iv)
{
    return run(plainText, key, iv, true);
}

} // namespace kit
