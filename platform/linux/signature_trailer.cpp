// The layout of a signed file, apart from the signature check: the setup program reads its own
// signed file with it and must not need the crypto library to start.
#include <cstdint>

#include "platform/code_signature.hpp"

namespace platform {

namespace {

constexpr std::size_t trailer_size = 8 + signature_magic.size();

} // namespace

std::string append_signature(std::string_view content, std::string_view der_signature) {
    std::string out(content);
    out += der_signature;
    std::uint64_t n = der_signature.size();
    for (int i = 0; i < 8; ++i)
        out += static_cast<char>((n >> (8 * i)) & 0xff);
    out += signature_magic;
    return out;
}

lib::Result<SignedParts> signed_parts(std::string_view file) {
    if (file.size() < trailer_size || !file.ends_with(signature_magic))
        return lib::error("the file carries no signature");
    std::uint64_t n = 0;
    for (int i = 0; i < 8; ++i)
        n |= std::uint64_t(static_cast<unsigned char>(file[file.size() - trailer_size + i]))
             << (8 * i);
    if (n > file.size() - trailer_size)
        return lib::error("the signature's length is out of range");
    const std::string_view content = file.substr(0, file.size() - trailer_size - n);
    return SignedParts{content, file.substr(content.size(), n)};
}

} // namespace platform
