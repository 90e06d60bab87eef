#include "lib/sha256.hpp"

#include <gtest/gtest.h>

#include "lib/text.hpp"

namespace {

std::string hex_digest(const std::string& message) {
    const auto d = lib::sha256(message);
    return lib::hex_lower(std::string_view(reinterpret_cast<const char*>(d.data()), d.size()));
}

TEST(Sha256, KnownAnswerVectors) {
    struct Case {
        std::string message, digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrl"
         "mn"
         "opqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hex_digest(c.message), c.digest) << c.message.substr(0, 20);
}

TEST(Sha256, HashesEmbeddedNulBytes) {
    using namespace std::string_literals;
    EXPECT_NE(hex_digest("a\0b"s), hex_digest("a"));
}

} // namespace
