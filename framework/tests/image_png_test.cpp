/*
 * Tests the PNG decoder, which turns a whole file into its width, height and pixels as RGBA bytes,
 * four per pixel, rows top to bottom. Two fixed files check the plain cases, and damaged copies of
 * them check refusals. For the rest, small helpers assemble files part by part, each part given
 * its length and a CRC computed with zlib, with the pixel rows compressed by zlib's compress.
 * Every failure must carry a message, and for malformed pictures one starting with "PNG: ".
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "framework/image.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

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

// The 24 bytes are 2 pixels by 3 rows by 4 channels, the first row first; a pixel with alpha 0
// keeps its colour values.
TEST(DecodePng, RowsTopToBottomAsRgba) {
    auto image = tela::decode_png(rgba_2x3);
    ASSERT_TRUE(image.ok()) << image.error().message;
    EXPECT_EQ(image->width, 2u);
    EXPECT_EQ(image->height, 3u);
    EXPECT_EQ(image->rgba, (Bytes{255, 0,  0,   255, 0,  255, 0,  128, //
                                  0,   0,  255, 0,   1,  2,   3,  4,   //
                                  10,  20, 30,  40,  50, 60,  70, 80}));
}

// Three pixels of three samples each come back as 12 bytes, with the missing alpha set to 255.
TEST(DecodePng, WithoutAlphaIsOpaque) {
    auto image = tela::decode_png(rgb_3x1);
    ASSERT_TRUE(image.ok()) << image.error().message;
    EXPECT_EQ(image->width, 3u);
    EXPECT_EQ(image->height, 1u);
    EXPECT_EQ(image->rgba, (Bytes{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255}));
}

TEST(DecodePng, RefusesWhatIsNotAWholePng) {
    std::string bad_crc = rgba_2x3;
    // XOR with 0x55 changes four bits of one byte of the compressed stream, so the file's checks
    // no longer hold.
    bad_crc[50] ^= 0x55; // inside the compressed pixels
    // These cover empty input, plain text, a file cut short at two points, another format's
    // signature in front of otherwise valid bytes, and the damaged copy.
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

// The parts of a PNG as an encoder writes them: length, type, data, CRC.
std::string big_endian(std::uint32_t v) {
    // Most significant byte first, the order in which PNG writes every length and number.
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}
std::string part(const std::string& type, const std::string& data) {
    // The CRC covers type and data but not the length, so a part spans 12 bytes more than its
    // data.
    const std::string typed = type + data;
    return big_endian(static_cast<std::uint32_t>(data.size())) + typed +
           big_endian(static_cast<std::uint32_t>(
               ::crc32_z(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
}
std::string header(std::uint32_t width, std::uint32_t height, int depth, int colour,
                   int interlace = 0) {
    // The 13 header bytes are width, height, bit depth, colour type, compression and filter method
    // (both 0), then the interlace method.
    return part("IHDR", big_endian(width) + big_endian(height) +
                            std::string{static_cast<char>(depth), static_cast<char>(colour), 0, 0,
                                        static_cast<char>(interlace)});
}
// Rows, each with its filter byte first, compressed into one pixel-data part.
std::string pixels(const Bytes& rows) {
    // compressBound gives the largest size the compressed data can take; the string is cut to the
    // real size once compress reports it.
    std::string out(::compressBound(rows.size()), '\0');
    uLongf size = out.size();
    EXPECT_EQ(::compress(reinterpret_cast<Bytef*>(out.data()), &size, rows.data(), rows.size()),
              Z_OK);
    out.resize(size);
    return part("IDAT", out);
}
std::string png(std::initializer_list<std::string> parts) {
    // The eight-byte signature leads every file and the end part closes it, so callers pass only
    // the parts in between.
    std::string file{"\x89PNG\r\n\x1a\n", 8};
    for (const std::string& p : parts)
        file += p;
    return file + part("IEND", "");
}

// The grey-and-alpha rows use each filter once, at 2 bytes per pixel. The left filter adds 1 to
// 255 and keeps the low 8 bits, giving 0. The average row starts from (0 + 6) / 2 = 3, plus 10,
// giving 13. In the Paeth row, the second pixel has left 14, up 19 and upper left 13, so p = 20
// lies nearest to up, and the byte becomes 19 + 1 = 20.
TEST(DecodePng, EveryPixelFormatAndRowFilter) {
    // The same rows, their pixel data split over two parts.
    const Bytes grey_alpha_rows{0, 10, 20, 30,  40, //
                                1, 1,  2,  255, 4,  // left, wrapping past 255
                                2, 5,  5,  5,   5,  // up
                                3, 10, 10, 10,  10, // average of left and up
                                4, 1,  1,  1,   1}; // Paeth
    // pixels() returns one whole part; dropping its 8 bytes of length and type and its 4 of CRC
    // leaves the compressed stream, whose two halves become two pixel-data parts that the decoder
    // must join.
    std::string split = pixels(grey_alpha_rows);
    const std::uint32_t stream = split.size() - 12;
    const std::string compressed = split.substr(8, stream);
    split = part("IDAT", compressed.substr(0, stream / 2)) +
            part("IDAT", compressed.substr(stream / 2));

    // In the 4-bit grey case, sample 5 matches the transparent grey from tRNS and becomes 85 with
    // alpha 0, while 15 becomes an opaque 255. At 16 bits only the high byte of each sample is
    // kept. The palette case reads indices 0, 1, 2, 1, and entry 2 has no alpha, so it stays
    // opaque.
    const struct {
        const char* name;
        std::string file;
        std::uint32_t width, height;
        Bytes rgba;
    } cases[] = {
        {"grey, 1 bit",
         png({header(3, 1, 1, 0), pixels({0, 0b10100000})}),
         3,
         1,
         {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
        {"grey, 4 bits, one transparent grey",
         png({header(2, 1, 4, 0), part("tRNS", {0, 5}), pixels({0, 0x5f})}),
         2,
         1,
         {85, 85, 85, 0, 255, 255, 255, 255}},
        {"grey, 16 bits",
         png({header(1, 1, 16, 0), pixels({0, 0x12, 0x34})}),
         1,
         1,
         {0x12, 0x12, 0x12, 255}},
        {"grey and alpha, every row filter, in two parts",
         png({header(2, 5, 8, 4), split}),
         2,
         5,
         {10, 10, 10, 20, 30, 30, 30, 40, //
          1,  1,  1,  2,  0,  0,  0,  6,  //
          6,  6,  6,  7,  5,  5,  5,  11, //
          13, 13, 13, 13, 19, 19, 19, 22, //
          14, 14, 14, 14, 20, 20, 20, 23}},
        {"grey, Paeth picks up, left and upper left",
         png({header(3, 2, 8, 0), pixels({0, 50, 50, 25, 4, 20, 5, 3})}),
         3,
         2,
         {50, 50, 50, 255, 50, 50, 50, 255, 25, 25, 25, 255, //
          70, 70, 70, 255, 75, 75, 75, 255, 53, 53, 53, 255}},
        {"colour, 16 bits, the transparent colour compared in full",
         png({header(2, 1, 16, 2), part("tRNS", {1, 2, 3, 4, 5, 6}),
              pixels({0, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 7})}),
         2,
         1,
         {1, 3, 5, 0, 1, 3, 5, 255}},
        {"palette, 2 bits, alpha for the first entries; a part readers may skip",
         png({header(4, 1, 2, 3), part("PLTE", {10, 20, 30, 40, 50, 60, 70, 80, 90}),
              part("tRNS", {0, static_cast<char>(128)}), part("teXt", "a"),
              pixels({0, 0b00011001})}),
         4,
         1,
         {10, 20, 30, 0, 40, 50, 60, 128, 70, 80, 90, 255, 40, 50, 60, 128}},
    };
    for (const auto& c : cases) {
        auto image = tela::decode_png(c.file);
        ASSERT_TRUE(image.ok()) << c.name << ": " << image.error().message;
        EXPECT_EQ(image->width, c.width) << c.name;
        EXPECT_EQ(image->height, c.height) << c.name;
        EXPECT_EQ(image->rgba, c.rgba) << c.name;
    }
}

// Each picture is well formed except for one thing a reader must refuse, and the refusal message
// must start with "PNG: ".
TEST(DecodePng, RefusesPicturesItCannotRead) {
    const std::string palette = part("PLTE", {1, 2, 3});
    std::string damaged_header = header(1, 1, 8, 0);
    // The last byte of the header part belongs to its CRC.
    damaged_header.back() ^= 1; // its CRC
    // A part type starting with an upper-case letter is critical under PNG, so the unknown "ABCD"
    // must be refused, while the lower-case "teXt" above is skipped. The one-entry palette puts
    // index 1 out of range. One 8-bit grey pixel needs two bytes with its filter byte, so two rows
    // need four.
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"interlaced", png({header(1, 1, 8, 0, 1), pixels({0, 0})})},
        {"a header that fails its check", png({damaged_header, pixels({0, 0})})},
        {"colour in 4 bits", png({header(1, 1, 4, 2), pixels({0, 0})})},
        {"no width", png({header(0, 1, 8, 0), pixels({0})})},
        {"pixel data before the header", png({pixels({0, 0}), header(1, 1, 8, 0)})},
        {"a part every reader must know",
         png({header(1, 1, 8, 0), part("ABCD", ""), pixels({0, 0})})},
        {"palette picture without palette", png({header(1, 1, 8, 3), pixels({0, 0})})},
        {"colour beyond the palette", png({header(2, 1, 1, 3), palette, pixels({0, 0b01000000})})},
        {"unknown row filter", png({header(1, 1, 8, 0), pixels({5, 0})})},
        {"a row short", png({header(1, 2, 8, 0), pixels({0, 0})})},
        {"a byte too many", png({header(1, 1, 8, 0), pixels({0, 0, 0})})},
        {"no pixel data", png({header(1, 1, 8, 0)})},
    };
    for (const auto& c : cases) {
        auto image = tela::decode_png(c.file);
        ASSERT_FALSE(image.ok()) << c.name;
        EXPECT_EQ(image.error().message.rfind("PNG: ", 0), 0u) << c.name;
    }
}

} // namespace
