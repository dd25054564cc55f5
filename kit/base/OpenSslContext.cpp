#include "kit/base/OpenSslContext.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

namespace kit {

const OpenSslContext& OpenSslContext::shared()
{
    // Deliberately never freed (see the header).
    static const OpenSslContext* context = new OpenSslContext;
    return *context;
}

OpenSslContext::OpenSslContext()
    : m_context(OSSL_LIB_CTX_new())
{
    if (!m_context)
        return;
    OSSL_PROVIDER_load(m_context, "default");
    OSSL_PROVIDER_load(m_context, "legacy");
    m_desCbc = EVP_CIPHER_fetch(m_context, "DES-CBC", nullptr);
    m_md5 = EVP_MD_fetch(m_context, "MD5", nullptr);
}

} // namespace kit
