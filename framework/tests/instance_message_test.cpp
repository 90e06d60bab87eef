/*
 * Tests the encoding of the message a later launch hands to the running instance: its working
 * directory, its arguments and an optional activation token. Decoding what was encoded must give
 * back every field byte for byte, and decoding must refuse bytes that end early or run on.
 */
#include "framework/instance_message.hpp"

#include <gtest/gtest.h>

namespace tela {
namespace {

TEST(InstanceMessage, RoundTripKeepsEveryByte) {
    // The arguments include an empty one, one with an embedded NUL (which needs the explicit
    // length) and non-ASCII text.
    const std::vector<std::string> argv{"/usr/bin/corvanil", "", std::string("a\0b", 3),
                                        "corvanil://entrar?t=ñ"};
    // An absent token and an empty token must stay distinct after the round trip.
    for (const std::optional<std::string>& token :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>("lanzador-42_TIME1234")}) {
        InstanceMessage m{"/home/caja/carpeta con espacio", argv, token};
        auto back = decode_instance_message(encode_instance_message(m));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->cwd, m.cwd);
        EXPECT_EQ(back->argv, m.argv);
        EXPECT_EQ(back->activation_token, token);
    }

    auto empty = decode_instance_message(encode_instance_message({}));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->argv.empty());
    EXPECT_FALSE(empty->activation_token);
}

TEST(InstanceMessage, AMessageWithoutTokenIsUnderstood) {
    // As launches sent it before there were tokens: one argument, "x", from "/".
    const std::string before("\x01\0\0\0"
                             "\x01\0\0\0"
                             "/"
                             "\x01\0\0\0"
                             "x",
                             14);
    auto m = decode_instance_message(before);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->cwd, "/");
    EXPECT_EQ(m->argv, std::vector<std::string>{"x"});
    EXPECT_FALSE(m->activation_token);
    // Encoding a message without a token yields exactly these bytes, so such messages keep the
    // layout that older launches used.
    EXPECT_EQ(encode_instance_message(*m), before);
}

TEST(InstanceMessage, MalformedBytesAreRefused) {
    const std::string good = encode_instance_message({"/", {"a", "bc"}, std::nullopt});
    const std::string with_token = encode_instance_message({"/", {"a"}, "t"});
    EXPECT_FALSE(decode_instance_message(""));
    EXPECT_FALSE(decode_instance_message(good.substr(0, good.size() - 1)));
    EXPECT_FALSE(decode_instance_message(good + "x"));
    // Trimming or extending a message that has a token must fail too, so the token's bytes are
    // length-checked like the rest.
    EXPECT_FALSE(decode_instance_message(with_token.substr(0, with_token.size() - 1)));
    EXPECT_FALSE(decode_instance_message(with_token + "x"));
    // A count far beyond what the bytes can hold.
    EXPECT_FALSE(decode_instance_message(std::string("\xff\xff\xff\xff\0\0\0\0", 8)));
}

} // namespace
} // namespace tela
