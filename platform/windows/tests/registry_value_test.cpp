#include "platform/windows/registry_value.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

std::string utf16le(std::u16string_view s) {
    std::string out;
    for (char16_t c : s) {
        out += static_cast<char>(c & 0xff);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

TEST(RegistryValue, DecodesStringTypes) {
    using T = RegistryValueType;
    const std::string guid = "3d1219c7-c4c5-404a-aa1f-6d2a48adfda4";
    const std::u16string g = u"3d1219c7-c4c5-404a-aa1f-6d2a48adfda4";
    EXPECT_EQ(registry_value_text(utf16le(g + u'\0'), T::Sz), guid);
    EXPECT_EQ(registry_value_text(utf16le(g + u'\0'), T::ExpandSz), guid);
    // A multi-string of one entry ends in two NULs and reads like the plain string, so both
    // readings of one GUID give one device hash.
    EXPECT_EQ(registry_value_text(utf16le(g + u'\0' + u'\0'), T::MultiSz), guid);
    const std::u16string dos(u"a\0b\0\0", 5);
    EXPECT_EQ(registry_value_text(utf16le(dos), T::MultiSz), "a\nb");
    EXPECT_EQ(registry_value_text(utf16le(dos), T::Sz), std::string("a\0b", 3));
    EXPECT_EQ(registry_value_text(utf16le(g), T::Other), std::nullopt);
    // An odd last byte is ignored; an unpaired surrogate becomes U+FFFD.
    EXPECT_EQ(registry_value_text(utf16le(u"ab") + "x", T::Sz), "ab");
    EXPECT_EQ(registry_value_text(utf16le(u"a\xd800z"), T::Sz), "a\uFFFDz");
}

} // namespace
} // namespace platform
