/*
 * Checks that uuid_v4_text turns 16 bytes into 32 lower-case hex digits, forcing the version
 * nibble to 4 and the top variant bits to 10. It also checks that uuid_v4 produces distinct values
 * of that shape.
 */
#include "lib/uuid.hpp"

#include <gtest/gtest.h>

namespace {

TEST(UuidV4, SetsVersionAndVariantBitsAndKeepsTheRest) {
    std::array<std::uint8_t, 16> counting{};
    for (std::size_t i = 0; i < counting.size(); ++i)
        counting[i] = static_cast<std::uint8_t>(i);
    std::array<std::uint8_t, 16> ones{};
    ones.fill(0xFF);

    // Only byte 6 (high nibble set to 4) and byte 8 (top bits set to 10) change. For example,
    // counting's 0x06 becomes 0x46 and its 0x08 becomes 0x88.
    EXPECT_EQ(lib::uuid_v4_text({}), "00000000000040008000000000000000");
    EXPECT_EQ(lib::uuid_v4_text(ones), "ffffffffffff4fffbfffffffffffffff");
    EXPECT_EQ(lib::uuid_v4_text(counting), "000102030405460788090a0b0c0d0e0f");
}

TEST(UuidV4, RandomValuesHaveTheFixedShape) {
    const auto a = lib::uuid_v4();
    const auto b = lib::uuid_v4();
    for (const auto& u : {a, b}) {
        ASSERT_EQ(u.size(), 32u) << u;
        EXPECT_EQ(u.find_first_not_of("0123456789abcdef"), std::string::npos) << u;
        EXPECT_EQ(u[12], '4') << u;
        EXPECT_NE(std::string("89ab").find(u[16]), std::string::npos) << u;
    }
    EXPECT_NE(a, b);
}

} // namespace
