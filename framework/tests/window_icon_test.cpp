/*
 * Tests the window icon helpers. large_icon_side turns a reported system metric into a side
 * length, png_dimensions reads width and height from a PNG header, and icon_from_bitmaps merges a
 * Windows colour bitmap and an optional mask into an RGBA image. The pixel cases pin down channel
 * order, when the mask supplies alpha, zero filling, and the sizes that yield no icon.
 */
#include "framework/window_icon.hpp"

#include <gtest/gtest.h>

namespace tela {
namespace {

TEST(WindowIcon, LargeIconSideFromTheReportedMetric) {
    // A metric of zero or below falls back to 32; any positive metric is used as it is.
    const std::pair<int, std::uint32_t> cases[] = {{0, 32},  {-1, 32}, {-500, 32}, {1, 1},
                                                   {32, 32}, {48, 48}, {256, 256}};
    for (auto [metric, side] : cases)
        EXPECT_EQ(large_icon_side(metric), side) << metric;
    // The metric reported here comes out as 32.
    EXPECT_EQ(large_icon_side(large_icon_metric()), 32u);
}

TEST(WindowIcon, PngDimensionsFromTheHeader) {
    const std::string header =
        std::string{"\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16} + std::string{"\0\0\x01\0\0\0\0\x20", 8};
    EXPECT_EQ(png_dimensions(header), (std::pair{256u, 32u}));
    // One byte short of the 24-byte header is refused.
    EXPECT_FALSE(png_dimensions(header.substr(0, 23)));
    // A header that does not start with the PNG signature is refused.
    EXPECT_FALSE(png_dimensions("GIF89a" + header.substr(6)));
    std::string no_ihdr = header;
    // Index 12 is the first letter of the chunk name, after the eight-byte signature and four-byte
    // length.
    no_ihdr[12] = 'X';
    EXPECT_FALSE(png_dimensions(no_ihdr));
}

// 2 x 2 pixels as a Windows icon hands them over: blue, green, red, alpha; top row first.
IconBitmap bgra(std::vector<std::uint8_t> pixels, std::uint32_t rows = 2) {
    return IconBitmap{std::move(pixels), rows};
}

TEST(WindowIcon, WindowsPixelRules) {
    using Bytes = std::vector<std::uint8_t>;
    // At least one pixel has nonzero alpha, so the colour bitmap's own alpha is kept.
    const Bytes with_alpha{1, 2, 3, 255, 4, 5, 6, 0, 7, 8, 9, 128, 10, 11, 12, 1};
    const Bytes no_alpha{1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0};
    // First byte of each mask pixel: 0 = opaque, anything else = transparent.
    const Bytes mask{0, 9, 9, 9, 255, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    struct Case {
        const char* name;
        std::optional<IconBitmap> color, mask;
        std::optional<Bytes> rgba; // none: no icon
    };
    // Each expected pixel swaps blue and red. With no alpha at all the mask decides: mask first
    // bytes 0, 255, 0, 1 give alphas 255, 0, 255, 0. A one-row mask covers only the first two
    // pixels, and a short colour buffer is zero-filled. No colour bitmap, a row count other than
    // 2, or no usable mask when one is needed each give no icon.
    const Case cases[] = {
        {"own alpha is kept, mask unused", bgra(with_alpha), std::nullopt,
         Bytes{3, 2, 1, 255, 6, 5, 4, 0, 9, 8, 7, 128, 12, 11, 10, 1}},
        {"no alpha anywhere: alpha from the mask", bgra(no_alpha), bgra(mask),
         Bytes{3, 2, 1, 255, 6, 5, 4, 0, 9, 8, 7, 255, 12, 11, 10, 0}},
        {"mask shorter than the image: the rest stays transparent", bgra(no_alpha),
         bgra(Bytes{0, 0, 0, 0, 0, 0, 0, 0}, 1),
         Bytes{3, 2, 1, 255, 6, 5, 4, 255, 9, 8, 7, 0, 12, 11, 10, 0}},
        {"colour buffer shorter than the image is zero-filled", bgra(Bytes{1, 2, 3, 4}),
         std::nullopt, Bytes{3, 2, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"monochrome icon", std::nullopt, bgra(mask), std::nullopt},
        {"fewer rows read than the height", bgra(with_alpha, 1), std::nullopt, std::nullopt},
        {"more rows read than the height", bgra(with_alpha, 3), std::nullopt, std::nullopt},
        {"mask needed but absent", bgra(no_alpha), std::nullopt, std::nullopt},
        {"mask needed but unreadable", bgra(no_alpha), bgra(mask, 0), std::nullopt},
    };
    for (const Case& c : cases) {
        // Both bitmaps are taken as 2 by 2, the size every case is built for.
        auto image = icon_from_bitmaps(2, 2, c.color, c.mask);
        ASSERT_EQ(image.has_value(), c.rgba.has_value()) << c.name;
        if (image) {
            EXPECT_EQ(image->width, 2u);
            EXPECT_EQ(image->height, 2u);
            EXPECT_EQ(image->rgba, *c.rgba) << c.name;
        }
    }
}

} // namespace
} // namespace tela
