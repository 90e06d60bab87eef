#include "platform/code_signature.hpp"

#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdint>
#include <limits>
#include <memory>

namespace platform {

namespace {

template <class T, void (*F)(T*)> struct Free {
    void operator()(T* p) const { F(p); }
};
using Bio = std::unique_ptr<BIO, Free<BIO, BIO_free_all>>;
using Cms = std::unique_ptr<CMS_ContentInfo, Free<CMS_ContentInfo, CMS_ContentInfo_free>>;
using Store = std::unique_ptr<X509_STORE, Free<X509_STORE, X509_STORE_free>>;

void free_certificates(STACK_OF(X509) * certs) {
    sk_X509_pop_free(certs, X509_free);
}
using Certificates = std::unique_ptr<STACK_OF(X509), Free<STACK_OF(X509), free_certificates>>;

// A read-only memory BIO over `bytes`; none when OpenSSL cannot take that length whole (its
// lengths are ints), so no byte is ever left out of what it reads.
Bio memory_bio(std::string_view bytes) {
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return Bio();
    return Bio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
}

std::string openssl_error(const char* what) {
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    char buf[256] = {};
    if (code != 0)
        ERR_error_string_n(code, buf, sizeof buf);
    return std::string(what) + (code ? std::string(": ") + buf : "");
}

lib::Status add_pem_certificates(X509_STORE* store, std::string_view pem) {
    Bio bio = memory_bio(pem);
    if (!bio)
        return lib::error("the extra certificate authority is too large");
    int added = 0;
    while (X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
        X509_STORE_add_cert(store, cert);
        X509_free(cert);
        ++added;
    }
    ERR_clear_error(); // the end of the PEM text reads as an error
    if (added == 0)
        return lib::error("the extra certificate authority holds no certificate");
    return {};
}

std::string common_name(X509* cert) {
    X509_NAME* name = X509_get_subject_name(cert);
    int i = X509_NAME_get_index_by_NID(name, NID_commonName, -1);
    if (i < 0)
        return {};
    ASN1_STRING* data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, i));
    unsigned char* utf8 = nullptr;
    int n = ASN1_STRING_to_UTF8(&utf8, data);
    if (n < 0)
        return {};
    std::string out(reinterpret_cast<char*>(utf8), static_cast<std::size_t>(n));
    OPENSSL_free(utf8);
    return out;
}

} // namespace

lib::Result<std::string> sign_code(std::string_view content, std::string_view cert_pem,
                                   std::string_view key_pem) {
    Bio cert_bio = memory_bio(cert_pem);
    Bio key_bio = memory_bio(key_pem);
    Bio content_bio = memory_bio(content);
    if (!cert_bio || !key_bio || !content_bio)
        return lib::error("too large to sign");
    std::unique_ptr<X509, Free<X509, X509_free>> cert(
        PEM_read_bio_X509(cert_bio.get(), nullptr, nullptr, nullptr));
    std::unique_ptr<EVP_PKEY, Free<EVP_PKEY, EVP_PKEY_free>> key(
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
    Cms cms(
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

lib::Status verify_code_signature(std::string_view file, std::string_view publisher,
                                  std::string_view extra_ca_pem) {
    auto parts = signed_parts(file);
    if (!parts)
        return parts.error();
    if (parts->signature.empty())
        return lib::error("the signature's length is out of range");
    const std::string_view content = parts->content;
    const std::string_view der = parts->signature;

    Bio der_bio = memory_bio(der);
    Bio content_bio = memory_bio(content);
    if (!der_bio || !content_bio)
        return lib::error("the file is too large to check");
    Cms cms(d2i_CMS_bio(der_bio.get(), nullptr));
    if (!cms)
        return lib::error(openssl_error("the signature cannot be read"));

    Store store(X509_STORE_new());
    X509_STORE_set_default_paths(store.get());
    if (!extra_ca_pem.empty())
        if (auto st = add_pem_certificates(store.get(), extra_ca_pem); !st)
            return st;
    // The code-signing usage is checked below; the mail purpose CMS assumes would refuse it.
    X509_STORE_set_purpose(store.get(), X509_PURPOSE_ANY);

    if (CMS_verify(cms.get(), nullptr, store.get(), content_bio.get(), nullptr, CMS_BINARY) != 1)
        return lib::error(openssl_error("the signature is not valid"));

    STACK_OF(X509)* signers = CMS_get0_signers(cms.get());
    bool ok = signers && sk_X509_num(signers) == 1;
    std::string name;
    if (ok) {
        X509* signer = sk_X509_value(signers, 0);
        ok = (X509_get_extension_flags(signer) & EXFLAG_XKUSAGE) &&
             (X509_get_extended_key_usage(signer) & XKU_CODE_SIGN);
        name = common_name(signer);
    }
    sk_X509_free(signers);
    if (!ok)
        return lib::error("the signer may not sign code");
    if (name != publisher)
        return lib::error("the signer is \"" + name + "\", not the expected publisher");
    return {};
}

} // namespace platform
