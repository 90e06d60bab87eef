#pragma once
// Owning what OpenSSL hands out, and its errors as text: for the signing of packages and for the
// module that checks signatures.

#include <openssl/bio.h>
#include <openssl/err.h>

#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace platform::detail {

template <class T, void (*F)(T*)> struct OpenSslFree {
    void operator()(T* p) const { F(p); }
};
using Bio = std::unique_ptr<BIO, OpenSslFree<BIO, BIO_free_all>>;

// A read-only memory BIO over `bytes`; none when OpenSSL cannot take that length whole (its
// lengths are ints), so no byte is ever left out of what it reads.
inline Bio memory_bio(std::string_view bytes) {
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return Bio();
    return Bio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
}

inline std::string openssl_error(const char* what) {
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    char buf[256] = {};
    if (code != 0)
        ERR_error_string_n(code, buf, sizeof buf);
    return std::string(what) + (code ? std::string(": ") + buf : "");
}

} // namespace platform::detail
