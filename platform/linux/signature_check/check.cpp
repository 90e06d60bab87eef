// The signature check with OpenSSL, as a module of its own (platform/linux/signature_check.hpp).
#include <openssl/cms.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <type_traits>

#include "platform/linux/openssl.hpp"
#include "platform/linux/signature_check.hpp"

namespace platform::detail {

namespace {

using Cms = std::unique_ptr<CMS_ContentInfo, OpenSslFree<CMS_ContentInfo, CMS_ContentInfo_free>>;
using Store = std::unique_ptr<X509_STORE, OpenSslFree<X509_STORE, X509_STORE_free>>;

// Empty when the authority's certificates were added.
std::string add_pem_certificates(X509_STORE* store, std::string_view pem) {
    // A null bio means the text could not be wrapped in memory, reported as too large.
    Bio bio = memory_bio(pem);
    if (!bio)
        return "the extra certificate authority is too large";
    int added = 0;
    // Reads certificates until PEM_read_bio_X509 gives null; the store takes its own reference to
    // each one, so ours is freed at once.
    while (X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
        X509_STORE_add_cert(store, cert);
        X509_free(cert);
        ++added;
    }
    ERR_clear_error(); // the end of the PEM text reads as an error
    if (added == 0)
        return "the extra certificate authority holds no certificate";
    return {};
}

std::string common_name(X509* cert) {
    X509_NAME* name = X509_get_subject_name(cert);
    // Only the first common-name entry of the subject is used; a subject without one gives an
    // empty name.
    int i = X509_NAME_get_index_by_NID(name, NID_commonName, -1);
    if (i < 0)
        return {};
    ASN1_STRING* data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, i));
    unsigned char* utf8 = nullptr;
    // ASN1_STRING_to_UTF8 allocates the output and gives its length, or a negative value on
    // failure.
    int n = ASN1_STRING_to_UTF8(&utf8, data);
    if (n < 0)
        return {};
    std::string out(reinterpret_cast<char*>(utf8), static_cast<std::size_t>(n));
    OPENSSL_free(utf8);
    return out;
}

// Empty when the signature is valid.
std::string check(const SignatureCheck& c) {
    Bio der_bio = memory_bio(c.signature);
    Bio content_bio = memory_bio(c.content);
    if (!der_bio || !content_bio)
        return "the file is too large to check";
    Cms cms(d2i_CMS_bio(der_bio.get(), nullptr));
    if (!cms)
        return openssl_error("the signature cannot be read");

    Store store(X509_STORE_new());
    // The system's default trust locations first; extra_ca_pem certificates are added on top of
    // them.
    X509_STORE_set_default_paths(store.get());
    if (!c.extra_ca_pem.empty())
        if (std::string error = add_pem_certificates(store.get(), c.extra_ca_pem); !error.empty())
            return error;
    // The code-signing usage is checked below; the mail purpose CMS assumes would refuse it.
    X509_STORE_set_purpose(store.get(), X509_PURPOSE_ANY);

    // The content is checked against the detached signature; CMS_BINARY digests the bytes as they
    // are, with no line-ending conversion.
    if (CMS_verify(cms.get(), nullptr, store.get(), content_bio.get(), nullptr, CMS_BINARY) != 1)
        return openssl_error("the signature is not valid");

    // The returned stack must be freed but its certificates are not ours, so only the stack itself
    // is freed below.
    STACK_OF(X509)* signers = CMS_get0_signers(cms.get());
    // Exactly one signer is accepted.
    bool ok = signers && sk_X509_num(signers) == 1;
    std::string name;
    if (ok) {
        X509* signer = sk_X509_value(signers, 0);
        // The signer needs an extended key usage extension that includes code signing; one without
        // the extension is refused.
        ok = (X509_get_extension_flags(signer) & EXFLAG_XKUSAGE) &&
             (X509_get_extended_key_usage(signer) & XKU_CODE_SIGN);
        name = common_name(signer);
    }
    sk_X509_free(signers);
    if (!ok)
        return "the signer may not sign code";
    // The publisher must match the common name exactly.
    if (name != c.publisher)
        return "the signer is \"" + name + "\", not the expected publisher";
    return {};
}

} // namespace

} // namespace platform::detail

extern "C" __attribute__((visibility("default"))) void
cv_signature_check(const platform::detail::SignatureCheck& check, std::string& error) {
    // Ties this definition to SignatureCheckEntry, the type the caller gives the address it looks
    // up by name.
    static_assert(
        std::is_same_v<decltype(cv_signature_check), platform::detail::SignatureCheckEntry>);
    error = platform::detail::check(check);
}
