#pragma once
// Unicode Normalization Form C.

#include <string>
#include <string_view>

namespace lib::unicode {

std::u32string nfc(std::u32string text);

} // namespace lib::unicode
