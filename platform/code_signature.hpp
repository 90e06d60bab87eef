#pragma once
// Code signatures of program files. A signed file is its bytes, then a detached CMS (PKCS#7)
// signature of those bytes in DER, then the signature's length as 8 bytes little-endian, then
// the 8 bytes of `signature_magic`.

#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace platform {

inline constexpr std::string_view signature_magic = "CVSIGN01";

// The signed file made of `content` and the DER signature.
std::string append_signature(std::string_view content, std::string_view der_signature);

// A signed file taken apart: the bytes that were signed and the DER signature (empty when the
// trailer says 0 bytes).
struct SignedParts {
    std::string_view content;
    std::string_view signature;
};

// The parts of a file that ends in a signature trailer whose length fits in the file.
lib::Result<SignedParts> signed_parts(std::string_view file);

// A detached DER signature of `content` by the PEM certificate and key (used when packages
// are made and in tests, which link cv_platform_signing for it). Certificates after the first in
// `cert_pem`, the authorities between it and a trusted root, go into the signature.
lib::Result<std::string> sign_code(std::string_view content, std::string_view cert_pem,
                                   std::string_view key_pem);

// Succeeds when the file carries a valid signature of its bytes by a certificate that chains to
// the system's trusted roots (or to `extra_ca_pem`, when not empty), is valid now, allows code
// signing, and whose subject common name is exactly `publisher`.
lib::Status verify_code_signature(std::string_view file, std::string_view publisher,
                                  std::string_view extra_ca_pem = {});

} // namespace platform
