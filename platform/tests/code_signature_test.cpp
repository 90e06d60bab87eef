/*
 * Checks that signed_parts splits what append_signature built back into content and signature, an
 * empty signature included, and that it refuses a file without a whole trailer, with a message for
 * each kind of refusal.
 */
#include "platform/code_signature.hpp"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

TEST(SignedParts, TakesTheTrailerApartOnlyWhenItFits) {
    const std::string firmado = platform::append_signature("contenido", "firma");
    auto partes = platform::signed_parts(firmado);
    ASSERT_TRUE(partes.ok());
    EXPECT_EQ(partes->content, "contenido");
    EXPECT_EQ(partes->signature, "firma");

    const std::string sin_bytes = platform::append_signature("contenido", "");
    auto vacia = platform::signed_parts(sin_bytes);
    ASSERT_TRUE(vacia.ok());
    EXPECT_EQ(vacia->content, "contenido");
    EXPECT_EQ(vacia->signature, "");

    struct Caso {
        std::string archivo;
        std::string error;
    };
    // Each case is short of a valid trailer: plain content, the marker alone with no length before
    // it, or an eight-byte length before the marker that claims more bytes than come before it.
    const Caso casos[] = {
        {"contenido", "the file carries no signature"},
        {"CVSIGN01", "the file carries no signature"},
        // 6 bytes said, 5 there.
        {"firma\x06\0\0\0\0\0\0\0CVSIGN01"s, "the signature's length is out of range"},
        {"\xff\xff\xff\xff\xff\xff\xff\xff"
         "CVSIGN01",
         "the signature's length is out of range"},
    };
    for (const Caso& c : casos) {
        auto r = platform::signed_parts(c.archivo);
        ASSERT_FALSE(r.ok()) << c.archivo;
        EXPECT_EQ(r.error().message, c.error) << c.archivo;
    }
}

} // namespace
