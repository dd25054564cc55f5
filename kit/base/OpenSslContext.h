#pragma once

#include "kit/base/NeverDestroyed.h"

struct ossl_lib_ctx_st;
struct evp_cipher_st;
struct evp_md_st;

namespace kit {

// The kit's own OpenSSL library context, with the "default" and "legacy" providers loaded.
// Single DES lives only in "legacy"; loading it here leaves the process-wide default context as
// every other OpenSSL user (TLS in libcurl) expects it. Made once, safe from any thread, kept
// for the life of the process so no thread can outlive it.
class OpenSslContext {
public:
    static const OpenSslContext& shared();

    ossl_lib_ctx_st* context() const { return m_context; }
    // Fetched once; nullptr when the provider could not be loaded.
    const evp_cipher_st* desCbc() const { return m_desCbc; }
    const evp_md_st* md5() const { return m_md5; }

private:
    friend class NeverDestroyed<OpenSslContext>;
    OpenSslContext();

    ossl_lib_ctx_st* m_context { nullptr };
    evp_cipher_st* m_desCbc { nullptr };
    evp_md_st* m_md5 { nullptr };
};

} // namespace kit
