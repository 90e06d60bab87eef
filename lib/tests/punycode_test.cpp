#include "lib/punycode.hpp"

#include <gtest/gtest.h>

namespace {

using lib::punycode::decode;
using lib::punycode::encode;

TEST(Punycode, EncodesAndDecodesLabels) {
    const struct {
        std::u32string label;
        std::string encoded;
    } cases[] = {
        {U"bücher", "bcher-kva"},
        {U"ü", "tda"},
        {U"-ü-", "---xka"},
        {U"-> $1.00 <-", "-> $1.00 <--"},
        {U"他们为什么不说中文", "ihqwcrb4cv8a8dqg056pqjye"},
        {U"3年B組金八先生", "3B-ww4c5e180e575a65lsy2b"},
        {U"ليهمابتكلموشعربي؟", "egbpdaj6bu4bxfgehfvwxn"},
        {U"\U000105C9", "ev8c"},
        {U"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encode(c.label), c.encoded) << c.encoded;
        EXPECT_EQ(decode(c.encoded), c.label) << c.encoded;
    }
    // Digits read the same in either case; basic code points stay as written.
    EXPECT_EQ(decode("BCHER-KVA"), U"B\u00FCCHER");
}

TEST(Punycode, RefusesWhatIsNotPunycode) {
    for (const char* text : {
             "bcher-kv!",      // not a digit
             "b\xc3\xbc-kva",  // not ASCII before the delimiter
             "-kva",           // a leading '-' is no delimiter, and no digit
             "kv",             // the last digit still wants more
             "99999999999999", // past any code point
             "ib9b",           // a surrogate
         })
        EXPECT_EQ(decode(text), std::nullopt) << text;
    EXPECT_EQ(decode("abc-"), U"abc");
}

TEST(Punycode, RefusesALabelTooLongToEncode) {
    // The step up to the high code point, once for each of the code points before it, does not
    // fit the encoder's counters.
    const std::u32string label = std::u32string(5000, U'\u00E9') + U'\U0010FFFD';
    EXPECT_EQ(encode(label), std::nullopt);
    EXPECT_TRUE(encode(label.substr(4990)).has_value());
}

} // namespace
