/*
 * Tests lib::brotli_compress and brotli_decompress together. They cover round trips of empty,
 * tiny, page-like, random and highly repetitive inputs, several quality and window settings, the
 * rejection of truncated, extended and non-Brotli data, and the optional limit on output size. The
 * inputs come from deterministic generators, so a failure repeats on every run.
 */
#include "lib/brotli.hpp"

#include <random>

#include <gtest/gtest.h>

namespace {

// The fixed seed gives the same barely compressible bytes on every run.
std::string random_bytes(std::size_t n) {
    std::mt19937 gen(7);
    std::string s(n, '\0');
    for (auto& c : s)
        c = static_cast<char>(gen());
    return s;
}

// Repetitive markup containing the two-byte "é", cut to exactly n bytes so the sizes can sit just
// below, at and just above 4,096.
std::string page_like(std::size_t n) {
    std::string s;
    for (int i = 0; s.size() < n; ++i)
        s += "<li class=\"producto\" data-id=\"" + std::to_string(i) + "\">Caf\xC3\xA9 " +
             std::to_string(i * 7 % 13) + "</li>\n";
    return s.substr(0, n);
}

TEST(Brotli, RoundTripsAcrossOutputSteps) {
    // Sizes around the 4,096-byte decoding step, and far beyond it.
    const std::string inputs[] = {
        "",
        "a",
        page_like(4095),
        page_like(4096),
        page_like(4097),
        page_like(1 << 20),
        random_bytes(100000),
        std::string(3 << 20, 'x'),
    };
    for (const auto& in : inputs) {
        const auto stream = lib::brotli_compress(in);
        EXPECT_EQ(lib::brotli_decompress(stream), in) << in.size();
    }
}

TEST(Brotli, HonoursQualityAndWindowSettings) {
    const auto in = page_like(200000);
    for (const auto& [quality, window] : {std::pair{0, 10}, {5, 16}, {11, 22}, {11, 24}}) {
        const auto stream = lib::brotli_compress(in, quality, window);
        // Requiring less than a quarter of the input size checks that each setting actually
        // compresses, not only that it round-trips.
        EXPECT_LT(stream.size(), in.size() / 4);
        EXPECT_EQ(lib::brotli_decompress(stream), in) << quality << "/" << window;
    }
}

TEST(Brotli, RejectsTruncatedCorruptAndTrailingBytes) {
    const auto in = page_like(10000);
    const auto stream = lib::brotli_compress(in);
    // Every proper prefix, including the empty one, must be rejected.
    for (std::size_t n = 0; n < stream.size(); ++n)
        EXPECT_EQ(lib::brotli_decompress(stream.substr(0, n)), std::nullopt) << "prefix " << n;

    EXPECT_EQ(lib::brotli_decompress(stream + "x"), std::nullopt);
    // A complete stream followed by a second one counts as trailing bytes and is rejected.
    EXPECT_EQ(lib::brotli_decompress(stream + stream), std::nullopt);
    EXPECT_EQ(lib::brotli_decompress(std::string(64, '\xFF')), std::nullopt);
    EXPECT_EQ(lib::brotli_decompress("<!doctype html>"), std::nullopt);
}

TEST(Brotli, StopsAtTheOutputLimit) {
    const auto in = std::string(1 << 20, 'z');
    const auto stream = lib::brotli_compress(in);
    // The limit includes its own value: output of exactly the limit is accepted, and one byte less
    // fails; empty output fits a limit of 0.
    EXPECT_EQ(lib::brotli_decompress(stream, in.size()), in);
    EXPECT_EQ(lib::brotli_decompress(stream, in.size() - 1), std::nullopt);
    EXPECT_EQ(lib::brotli_decompress(stream, 0), std::nullopt);
    EXPECT_EQ(lib::brotli_decompress(lib::brotli_compress(""), 0), "");
}

} // namespace
