// Domain names to ASCII: a result is ASCII and is its own result again; a Punycode label that
// decodes encodes back to what decodes the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lib/punycode.hpp"
#include "lib/text.hpp"
#include "lib/url_idna.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string domain = lib::utf8_lossy(bytes);
    if (auto ascii = lib::url_detail::idna_to_ascii(domain)) {
        for (char c : *ascii)
            if (static_cast<unsigned char>(c) >= 0x80)
                std::abort();
        auto again = lib::url_detail::idna_to_ascii(*ascii);
        if (!again || *again != *ascii)
            std::abort();
    }

    if (auto decoded = lib::punycode::decode(bytes)) {
        const auto encoded = lib::punycode::encode(*decoded);
        if (!encoded || lib::punycode::decode(*encoded) != decoded)
            std::abort();
    }
    return 0;
}
