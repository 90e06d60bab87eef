#pragma once
// Percent-encoding with the sets that URLs and form encoding use.

#include <string>
#include <string_view>

namespace lib::url_detail {

// Each set holds the bytes it escapes; every set escapes the C0 controls and all bytes above
// '~' (so UTF-8 sequences are escaped byte by byte).
enum class EncodeSet : unsigned char {
    c0_control,
    fragment,
    query,
    special_query,
    path,
    userinfo,
    component,
    form,
};

// Appends `byte`, escaped as %XX (upper-case hex) when the set holds it.
void percent_encode_byte(std::string& out, unsigned char byte, EncodeSet set);

// Appends every byte of `bytes`; with `space_as_plus` a space becomes '+'.
void percent_encode(std::string& out, std::string_view bytes, EncodeSet set,
                    bool space_as_plus = false);

} // namespace lib::url_detail
