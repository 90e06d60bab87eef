/*
 * read_parts walks the file's chunks, checking each CRC, and collects the header, the palette, the
 * transparency data and the concatenated image data, stopping at IEND. read_rows inflates the
 * image data in one call and undoes each row's filter in place. decode_png then turns every pixel
 * into four 8-bit samples, through the palette, the per-entry alphas or the transparent colour.
 * Interlaced pictures and unknown critical chunks are refused.
 */
#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "framework/image.hpp"

namespace tela {

// Every launch decodes the program's icon, also one that only hands over and ends: with zlib
// alone, so that such a launch loads no image library.

namespace {

constexpr std::string_view signature{"\x89PNG\r\n\x1a\n", 8};
// Far beyond any icon; refused before the pixels are inflated.
constexpr std::uint64_t max_pixels = std::uint64_t{1} << 24;

// Reads `size` bytes from `at`, most significant first, for example 00 00 01 00 gives 256; the
// caller keeps the range within `bytes`.
std::uint32_t big_endian(std::string_view bytes, std::size_t at, std::size_t size = 4) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < size; ++i)
        v = (v << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return v;
}

lib::Error png_error(std::string_view why) {
    return lib::error("PNG: " + std::string(why));
}

enum Colour : unsigned { grey = 0, rgb = 2, indexed = 3, grey_alpha = 4, rgba = 6 };

struct Header {
    std::uint32_t width = 0, height = 0;
    unsigned depth = 0, colour = 0;

    // Samples a pixel holds: 3 for rgb, 2 for grey_alpha, 4 for rgba, 1 for grey and indexed.
    unsigned samples() const {
        return colour == rgb ? 3 : colour == grey_alpha ? 2 : colour == rgba ? 4 : 1;
    }
};

bool depth_allowed(unsigned colour, unsigned depth) {
    switch (colour) {
    case grey:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case indexed:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case rgb:
    case grey_alpha:
    case rgba:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

lib::Result<Header> read_header(std::string_view data) {
    if (data.size() != 13)
        return png_error("malformed header");
    Header h{big_endian(data, 0), big_endian(data, 4), static_cast<std::uint8_t>(data[8]),
             static_cast<std::uint8_t>(data[9])};
    // The product is taken in 64 bits, so 65536 by 65536 cannot wrap; the limit of 1 << 24 pixels
    // still allows 4096 by 4096.
    if (h.width == 0 || h.height == 0 || std::uint64_t{h.width} * h.height > max_pixels)
        return png_error("unsupported picture size");
    if (!depth_allowed(h.colour, h.depth))
        return png_error("unknown pixel format");
    if (data[10] != 0 || data[11] != 0)
        return png_error("unknown compression or filter method");
    if (data[12] != 0)
        return png_error("interlaced pictures are not supported");
    return h;
}

// The parts of the file that make the picture, each checked against its CRC.
struct Parts {
    Header header;
    std::string palette, transparency, compressed;
};

lib::Result<Parts> read_parts(std::string_view png) {
    if (!png.starts_with(signature))
        return png_error("not a PNG file");
    std::optional<Parts> parts;
    for (std::size_t at = signature.size();;) {
        // Length, type and CRC take 12 bytes. The test is written so that nothing wraps: `at`
        // never passes the end, since each step stays within the length just checked.
        if (png.size() - at < 12 || big_endian(png, at) > png.size() - at - 12)
            return png_error("incomplete data");
        const std::size_t length = big_endian(png, at);
        const std::string_view typed = png.substr(at + 4, 4 + length); // type, then data
        // The CRC covers the type and the data, not the length.
        if (::crc32_z(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size()) !=
            big_endian(png, at + 8 + length))
            return png_error("damaged data");
        at += 12 + length;

        const std::string_view type = typed.substr(0, 4), data = typed.substr(4);
        if (type == "IHDR") {
            if (parts)
                return png_error("two headers");
            auto header = read_header(data);
            if (!header)
                return header.error();
            parts = Parts{*header, {}, {}, {}};
        } else if (!parts) {
            return png_error("no header");
        } else if (type == "PLTE") {
            // A later PLTE or tRNS replaces an earlier one, while IDAT chunks are joined in order.
            parts->palette = data;
        } else if (type == "tRNS") {
            parts->transparency = data;
        } else if (type == "IDAT") {
            parts->compressed += data;
        } else if (type == "IEND") {
            // Anything after IEND is ignored; data that runs out before IEND is reported as
            // incomplete.
            return std::move(*parts);
        } else if (!(type[0] & 0x20)) { // a part a reader must understand
            return png_error("unknown part " + std::string(type));
        }
    }
}

// Picks the neighbour nearest to left + up - up_left, with ties going to left, then up: for left
// 10, up 20 and up_left 15, p is 15 and up_left wins with a distance of 0.
std::uint8_t paeth(int left, int up, int up_left) {
    const int p = left + up - up_left;
    const int pa = p > left ? p - left : left - p;
    const int pb = p > up ? p - up : up - p;
    const int pc = p > up_left ? p - up_left : up_left - p;
    if (pa <= pb && pa <= pc)
        return static_cast<std::uint8_t>(left);
    return static_cast<std::uint8_t>(pb <= pc ? up : up_left);
}

// The rows inflated and unfiltered, one after the other without their filter bytes.
lib::Result<std::string> read_rows(const Parts& parts, std::size_t row_bytes,
                                   std::size_t pixel_bytes) {
    const std::uint32_t height = parts.header.height;
    // Each row carries one filter byte ahead of its data.
    std::string rows((row_bytes + 1) * height, '\0');
    uLongf inflated = rows.size();
    // The output has to be filled exactly: too much data fails inside uncompress, and too little
    // fails the size check.
    if (::uncompress(reinterpret_cast<Bytef*>(rows.data()), &inflated,
                     reinterpret_cast<const Bytef*>(parts.compressed.data()),
                     parts.compressed.size()) != Z_OK ||
        inflated != rows.size())
        return png_error("unreadable pixel data");

    auto* in = reinterpret_cast<std::uint8_t*>(rows.data());
    std::uint8_t* out = in; // behind `in` by one byte a row: rows are unfiltered in place
    const std::uint8_t* previous = nullptr;
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t filter = *in++;
        if (filter > 4)
            return png_error("unknown row filter");
        for (std::size_t x = 0; x < row_bytes; ++x) {
            // Neighbours come from bytes already unfiltered and count as 0 outside the picture;
            // below 8 bits a pixel counts as one byte.
            const int left = x >= pixel_bytes ? out[x - pixel_bytes] : 0;
            const int up = previous ? previous[x] : 0;
            const int up_left = previous && x >= pixel_bytes ? previous[x - pixel_bytes] : 0;
            const int add = filter == 1   ? left
                            : filter == 2 ? up
                            : filter == 3 ? (left + up) / 2
                            : filter == 4 ? paeth(left, up, up_left)
                                          : 0;
            // The cast wraps the sum modulo 256, as the filters need.
            out[x] = static_cast<std::uint8_t>(in[x] + add);
        }
        in += row_bytes;
        previous = out;
        out += row_bytes;
    }
    // Drops the tail that the filter bytes leave over.
    rows.resize(row_bytes * height);
    return rows;
}

} // namespace

lib::Result<Image> decode_png(std::string_view png) {
    auto parts = read_parts(png);
    if (!parts)
        return parts.error();
    const Header& h = parts->header;
    const std::string& palette = parts->palette;
    const std::string& transparency = parts->transparency;
    if (h.colour == indexed && (palette.empty() || palette.size() % 3 != 0))
        return png_error("missing or malformed palette");

    const std::size_t pixel_bits = std::size_t{h.samples()} * h.depth;
    // For 8-bit rgb, 10 pixels give 24-bit pixels and 30-byte rows; for 1-bit grey they give (10 +
    // 7) / 8 = 2 bytes.
    const std::size_t row_bytes = (std::size_t{h.width} * pixel_bits + 7) / 8;
    auto rows = read_rows(*parts, row_bytes, (pixel_bits + 7) / 8);
    if (!rows)
        return rows.error();

    // Sample `i` of a row at the picture's depth, and as 8 bits (16-bit samples keep their high
    // byte, fewer bits are spread over 0 to 255).
    auto exact = [&](const std::uint8_t* row, std::size_t i) -> unsigned {
        if (h.depth >= 8)
            return big_endian({reinterpret_cast<const char*>(row), row_bytes}, i * (h.depth / 8),
                              h.depth / 8);
        const std::size_t bit = i * h.depth;
        // Samples are packed from the high bit down: at depth 2, sample 1 starts at bit 2, is
        // shifted right by 8 - 2 - 2 = 4 and masked with 3.
        return (row[bit / 8] >> (8 - h.depth - bit % 8)) & ((1U << h.depth) - 1);
    };
    auto eight = [&](const std::uint8_t* row, std::size_t i) -> unsigned {
        const unsigned v = exact(row, i);
        // Scaling spreads the range: depth 4 multiplies by 17 (15 becomes 255), depth 2 by 85,
        // depth 1 by 255; a palette index is kept as it is.
        return h.depth == 16 ? v >> 8 : h.colour == indexed ? v : v * (255 / ((1U << h.depth) - 1));
    };
    // Grey and colour pictures may name one transparent colour, at the picture's depth.
    auto keyed = [&](const std::uint8_t* row, std::size_t first, unsigned samples) {
        // The transparent colour is 2 bytes for grey and 6 for rgb, compared at the picture's own
        // depth.
        if (transparency.size() != samples * 2)
            return false;
        for (unsigned k = 0; k < samples; ++k)
            if (big_endian(transparency, k * 2, 2) != exact(row, first + k))
                return false;
        return true;
    };

    Image image{h.width, h.height, std::vector<std::uint8_t>(std::size_t{h.width} * h.height * 4)};
    std::uint8_t* out = image.rgba.data();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(rows->data());
    for (std::uint32_t y = 0; y < h.height; ++y) {
        const std::uint8_t* row = bytes + std::size_t{y} * row_bytes;
        for (std::uint32_t x = 0; x < h.width; ++x, out += 4) {
            const std::size_t first = std::size_t{x} * h.samples();
            std::array<unsigned, 4> p{};
            if (h.colour == indexed) {
                const unsigned index = exact(row, first);
                // An index past the last palette entry fails the whole decode.
                if (index * 3 >= palette.size())
                    return png_error("colour outside the palette");
                for (unsigned k = 0; k < 3; ++k)
                    p[k] = static_cast<std::uint8_t>(palette[index * 3 + k]);
                // Entries beyond the end of tRNS are opaque.
                p[3] = index < transparency.size() ? static_cast<std::uint8_t>(transparency[index])
                                                   : 255;
            } else if (h.colour == grey || h.colour == grey_alpha) {
                // A grey value fills red, green and blue alike.
                p = {eight(row, first), eight(row, first), eight(row, first),
                     h.colour == grey_alpha ? eight(row, first + 1)
                     : keyed(row, first, 1) ? 0
                                            : 255};
            } else {
                p = {eight(row, first), eight(row, first + 1), eight(row, first + 2),
                     h.colour == rgba       ? eight(row, first + 3)
                     : keyed(row, first, 3) ? 0
                                            : 255};
            }
            for (std::size_t k = 0; k < 4; ++k)
                out[k] = static_cast<std::uint8_t>(p[k]);
        }
    }
    return image;
}

} // namespace tela
