#include "framework/instance_message.hpp"

#include <gtest/gtest.h>

namespace tela {
namespace {

TEST(InstanceMessage, RoundTripKeepsEveryByte) {
    InstanceMessage m{"/home/caja/carpeta con espacio",
                      {"/usr/bin/corvanil", "", std::string("a\0b", 3), "corvanil://entrar?t=ñ"}};
    auto back = decode_instance_message(encode_instance_message(m));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->cwd, m.cwd);
    EXPECT_EQ(back->argv, m.argv);

    auto empty = decode_instance_message(encode_instance_message({}));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->argv.empty());
}

TEST(InstanceMessage, MalformedBytesAreRefused) {
    const std::string good = encode_instance_message({"/", {"a", "bc"}});
    EXPECT_FALSE(decode_instance_message(""));
    EXPECT_FALSE(decode_instance_message(good.substr(0, good.size() - 1)));
    EXPECT_FALSE(decode_instance_message(good + "x"));
    // A count far beyond what the bytes can hold.
    EXPECT_FALSE(decode_instance_message(std::string("\xff\xff\xff\xff\0\0\0\0", 8)));
}

} // namespace
} // namespace tela
