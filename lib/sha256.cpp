/*
 * Computes SHA-256 with a single call to OpenSSL's EVP interface; a failed call or a digest length
 * other than 32 goes to fatal instead of returning an error.
 */
#include "lib/sha256.hpp"

#include <openssl/evp.h>

#include "lib/fatal.hpp"

namespace lib {

std::array<std::uint8_t, 32> sha256(std::string_view bytes) {
    std::array<std::uint8_t, 32> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) !=
            1 ||
        length != digest.size())
        fatal("SHA-256 is not available from the crypto library");
    return digest;
}

} // namespace lib
