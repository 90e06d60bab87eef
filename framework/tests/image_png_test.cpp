#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/image.hpp"

namespace {

// 2 x 3, 8-bit RGBA, every pixel different (alpha 0 included).
const std::string rgba_2x3{
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00"
    "\x00\x03\x08\x06\x00\x00\x00\xb9\xea\xde\x81\x00\x00\x00\x1f\x49\x44\x41\x54\x78\xda\x63"
    "\xf8\xcf\xc0\xf0\x1f\x08\x1b\x18\x40\x34\x23\x13\x33\x0b\x03\x97\x88\x9c\x86\x91\x8d\x5b"
    "\x00\x00\x63\x64\x05\xef\xdf\x13\x90\x0c\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    88};
// 3 x 1, 8-bit RGB without alpha: red, green, blue.
const std::string rgb_3x1{
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x03\x00\x00"
    "\x00\x01\x08\x02\x00\x00\x00\x94\x82\x83\xe3\x00\x00\x00\x0e\x49\x44\x41\x54\x78\xda\x63"
    "\xf8\xcf\xc0\xc0\x00\xc6\x00\x0e\xfb\x02\xfe\x14\x74\x58\x42\x00\x00\x00\x00\x49\x45\x4e"
    "\x44\xae\x42\x60\x82",
    71};

TEST(DecodePng, RowsTopToBottomAsRgba) {
    auto image = tela::decode_png(rgba_2x3);
    ASSERT_TRUE(image.ok()) << image.error().message;
    EXPECT_EQ(image->width, 2u);
    EXPECT_EQ(image->height, 3u);
    EXPECT_EQ(image->rgba, (std::vector<std::uint8_t>{255, 0,  0,   255, 0,  255, 0,  128, //
                                                      0,   0,  255, 0,   1,  2,   3,  4,   //
                                                      10,  20, 30,  40,  50, 60,  70, 80}));
}

TEST(DecodePng, WithoutAlphaIsOpaque) {
    auto image = tela::decode_png(rgb_3x1);
    ASSERT_TRUE(image.ok()) << image.error().message;
    EXPECT_EQ(image->width, 3u);
    EXPECT_EQ(image->height, 1u);
    EXPECT_EQ(image->rgba,
              (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255}));
}

TEST(DecodePng, RefusesWhatIsNotAWholePng) {
    std::string bad_crc = rgba_2x3;
    bad_crc[50] ^= 0x55; // inside the compressed pixels
    const std::string cases[] = {
        "",
        "not a picture",
        rgba_2x3.substr(0, 40),        // cut inside the pixel data
        rgba_2x3.substr(0, 8),         // signature only
        "GIF89a" + rgba_2x3.substr(6), // another format's signature
        bad_crc,
    };
    for (const std::string& bytes : cases) {
        auto image = tela::decode_png(bytes);
        ASSERT_FALSE(image.ok()) << bytes.size() << " bytes";
        EXPECT_FALSE(image.error().message.empty());
    }
}

} // namespace
