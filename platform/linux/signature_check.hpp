#pragma once
// The check of a code signature with the crypto library is a module that the program carries and
// loads only when it checks one (an update): the crypto library is no part of a launch.

#include <string>
#include <string_view>

namespace platform::detail {

// A signed file taken apart, and what its signature must meet (see verify_code_signature).
struct SignatureCheck {
    std::string_view content, signature, publisher, extra_ca_pem;
};

// The module's one symbol: leaves `error` empty when the signature is valid.
using SignatureCheckEntry = void(const SignatureCheck& check, std::string& error);
inline constexpr char signature_check_entry[] = "cv_signature_check";

// The module's own name (its soname), by which a loaded one is found.
inline constexpr char signature_check_name[] = "cv-signature-check";

// The module's bytes, as the build puts them in the program.
std::string_view signature_check_module();

} // namespace platform::detail
