/*
 * Reads a file's signature trailer here and leaves the cryptographic check to a module that is
 * loaded on demand. signed_parts splits the file, and an empty signature is refused. The module's
 * entry then gets the content, signature, publisher and extra authorities, and it reports a
 * failure as a non-empty error text.
 */
#include "platform/code_signature.hpp"

#include "platform/linux/signature_check.hpp"
#include "platform/shared_library.hpp"

namespace platform {

namespace {

// The module is loaded at the first check that can load it and kept for the next ones.
lib::Result<detail::SignatureCheckEntry*> signature_check() {
    auto entry =
        load_carried_module_symbol(detail::signature_check_module(), detail::signature_check_name,
                                   detail::signature_check_entry);
    if (!entry)
        return lib::error("cannot load the signature check: " + entry.error().message);
    return reinterpret_cast<detail::SignatureCheckEntry*>(*entry);
}

} // namespace

lib::Status verify_code_signature(std::string_view file, std::string_view publisher,
                                  std::string_view extra_ca_pem) {
    auto parts = signed_parts(file);
    if (!parts)
        return parts.error();
    // A trailer that declares 0 bytes parses, but it leaves nothing to verify.
    if (parts->signature.empty())
        return lib::error("the signature's length is out of range");
    auto check = signature_check();
    if (!check)
        return check.error();
    std::string error;
    (*check)({parts->content, parts->signature, publisher, extra_ca_pem}, error);
    // The module signals success only by leaving the text empty.
    if (!error.empty())
        return lib::error(std::move(error));
    return {};
}

} // namespace platform
