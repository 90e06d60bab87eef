/*
 * Checks that normalizar_mac reduces a hardware address to twelve lowercase hex digits, or rejects
 * it with nullopt. It also checks that lista_macs runs each raw address through that
 * normalization, then sorts the results, drops duplicates and caps the list at four.
 */
#include <gtest/gtest.h>

#include "shell/macs.hpp"

namespace corvanil {
namespace {

TEST(NormalizarMac, AcceptsAnySeparatorsAndCase) {
    // Colons, dashes, dots and spaces are all dropped before the digits are counted.
    const char* iguales[] = {"001122334455", "00:11:22:33:44:55", "00-11-22-33-44-55",
                             "0011.2233.4455", " 00 11 22 33 44 55 "};
    for (const char* cruda : iguales)
        EXPECT_EQ(normalizar_mac(cruda), "001122334455") << cruda;
    EXPECT_EQ(normalizar_mac("A4:BB:6D:0E:FF:C1"), "a4bb6d0effc1");
}

TEST(NormalizarMac, Rejects) {
    // Besides wrong lengths and all zeros, the first octets 02, 0a and FE are rejected because
    // each has the 0x02 bit set.
    const char* rechazadas[] = {
        "",
        "0011223344",        // too few digits
        "00112233445566",    // too many
        "00:00:00:00:00:00", // all zero
        "02:11:22:33:44:55", // locally administered
        "0a:11:22:33:44:55",
        "FE:11:22:33:44:55",
        "00:11:22:33:44:5g",   // 'g' dropped: 11 digits
        "ｆｆ:11:22:33:44:55", // full-width letters are not ASCII hex
    };
    for (const char* cruda : rechazadas)
        EXPECT_EQ(normalizar_mac(cruda), std::nullopt) << cruda;
}

// 0x01 sets only the lowest bit of the first octet, and the address is still accepted.
TEST(NormalizarMac, GroupBitIsNotLookedAt) {
    EXPECT_EQ(normalizar_mac("01:00:5e:00:00:01"), "01005e000001");
}

// Seven inputs give six distinct addresses, since 03 appears twice in different spellings. They
// sort as strings, so only 01, 02, 03 and 05 are kept and 07 and 09 fall past the fourth place.
TEST(ListaMacs, SortsDeduplicatesAndKeepsFour) {
    EXPECT_EQ(
        lista_macs({"00:00:00:00:00:09", "00-00-00-00-00-03", "000000000007", "00:00:00:00:00:01",
                    "00:00:00:00:00:05", "00:00:00:00:00:02", "00:00:00:00:00:03"}),
        (std::vector<std::string>{"000000000001", "000000000002", "000000000003", "000000000005"}));
    EXPECT_EQ(lista_macs({"A4:BB:6D:0E:FF:C1", "a4-bb-6d-0e-ff-c1"}),
              std::vector<std::string>{"a4bb6d0effc1"});
    // When every input is rejected, the result is an empty list.
    EXPECT_EQ(lista_macs({"02:00:00:00:00:01", "nada"}), std::vector<std::string>{});
    EXPECT_EQ(lista_macs({"a4bb6d0effc1"}), std::vector<std::string>{"a4bb6d0effc1"});
}

} // namespace
} // namespace corvanil
