// Signing, for the packaging tool and tests only (cv_platform_signing): the programs check
// signatures through the module of signature_check.hpp and link no crypto library.
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include "platform/code_signature.hpp"
#include "platform/linux/openssl.hpp"

namespace platform {

using detail::Bio;
using detail::memory_bio;
using detail::openssl_error;
using detail::OpenSslFree;

namespace {

void free_certificates(STACK_OF(X509) * certs) {
    sk_X509_pop_free(certs, X509_free);
}
using Certificates =
    std::unique_ptr<STACK_OF(X509), OpenSslFree<STACK_OF(X509), free_certificates>>;

} // namespace

lib::Result<std::string> sign_code(std::string_view content, std::string_view cert_pem,
                                   std::string_view key_pem) {
    Bio cert_bio = memory_bio(cert_pem);
    Bio key_bio = memory_bio(key_pem);
    Bio content_bio = memory_bio(content);
    if (!cert_bio || !key_bio || !content_bio)
        return lib::error("too large to sign");
    std::unique_ptr<X509, OpenSslFree<X509, X509_free>> cert(
        PEM_read_bio_X509(cert_bio.get(), nullptr, nullptr, nullptr));
    std::unique_ptr<EVP_PKEY, OpenSslFree<EVP_PKEY, EVP_PKEY_free>> key(
        PEM_read_bio_PrivateKey(key_bio.get(), nullptr, nullptr, nullptr));
    if (!cert || !key)
        return lib::error(openssl_error("the signing certificate or key cannot be read"));
    // Authorities after the certificate travel in the signature, so that a machine that trusts
    // only the root can still build the chain.
    Certificates chain(sk_X509_new_null());
    if (!chain)
        return lib::error("out of memory");
    while (X509* authority = PEM_read_bio_X509(cert_bio.get(), nullptr, nullptr, nullptr))
        if (!sk_X509_push(chain.get(), authority)) {
            X509_free(authority);
            return lib::error("out of memory");
        }
    ERR_clear_error(); // the end of the PEM text reads as an error
    std::unique_ptr<CMS_ContentInfo, OpenSslFree<CMS_ContentInfo, CMS_ContentInfo_free>> cms(
        CMS_sign(cert.get(), key.get(), chain.get(), content_bio.get(), CMS_BINARY | CMS_DETACHED));
    if (!cms)
        return lib::error(openssl_error("signing failed"));
    Bio out(BIO_new(BIO_s_mem()));
    if (i2d_CMS_bio(out.get(), cms.get()) != 1)
        return lib::error(openssl_error("the signature cannot be written"));
    char* data = nullptr;
    long n = BIO_get_mem_data(out.get(), &data);
    return std::string(data, static_cast<std::size_t>(n));
}

} // namespace platform
