/*
 * Builds one OpenSSL library context with the default and legacy providers loaded, and fetches
 * DES-CBC and MD5 from it once, for the lifetime of the process.
 */
#include "kit/base/OpenSslContext.h"

#include "kit/base/NeverDestroyed.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

namespace kit {

const OpenSslContext& OpenSslContext::shared()
{
    static const NeverDestroyed<OpenSslContext> context;
    return *context;
}

OpenSslContext::OpenSslContext()
    : m_context(OSSL_LIB_CTX_new())
{
    // If the context cannot be created, the cipher and digest stay null.
    if (!m_context)
        return;
    OSSL_PROVIDER_load(m_context, "default");
    OSSL_PROVIDER_load(m_context, "legacy");
    m_desCbc = EVP_CIPHER_fetch(m_context, "DES-CBC", nullptr);
    m_md5 = EVP_MD_fetch(m_context, "MD5", nullptr);
}

} // namespace kit
