/*
 * Tests tras_caida, which records each page end in a list. It chooses between reloading and
 * showing a message by counting how many ends fall within the last minute.
 */
#include <gtest/gtest.h>

#include "shell/caidas_pagina.hpp"

namespace corvanil {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(TrasCaida, MoreThanThreeWithinAMinuteShowTheMessage) {
    const Instante t0{seconds(1000)};
    struct Caso {
        std::vector<int> antes_ms; // earlier ends, milliseconds before this one
        TrasCaida esperada;
    } casos[] = {
        {{}, TrasCaida::Recargar},
        {{5'000}, TrasCaida::Recargar},
        {{20'000, 10'000}, TrasCaida::Recargar},
        {{30'000, 20'000, 10'000}, TrasCaida::Avisar},
        {{59'999, 1, 0}, TrasCaida::Avisar},
        {{60'000, 20'000, 10'000}, TrasCaida::Recargar}, // a minute ago no longer counts
        {{600'000, 500'000, 400'000, 300'000, 10'000}, TrasCaida::Recargar},
        {{50'000, 40'000, 30'000, 20'000, 10'000}, TrasCaida::Avisar},
    };
    // Each case replays its earlier ends, oldest first, into a fresh list and checks only the
    // decision for the end at t0.
    for (const auto& c : casos) {
        std::vector<Instante> caidas;
        for (int ms : c.antes_ms)
            (void)tras_caida(caidas, t0 - milliseconds(ms));
        EXPECT_EQ(tras_caida(caidas, t0), c.esperada) << ::testing::PrintToString(c.antes_ms);
    }
}

TEST(TrasCaida, KeepsOnlyTheLastMinute) {
    std::vector<Instante> caidas;
    const Instante t0{seconds(1000)};
    for (int i = 0; i < 10; ++i)
        (void)tras_caida(caidas, t0 + seconds(30 * i));
    // Ten ends 30 s apart leave only the ones at 240 s and 270 s, since 210 s is a full minute
    // before the last.
    EXPECT_EQ(caidas.size(), 2u);
    // Three quick ends after a quiet minute load the page again; the fourth shows the message.
    const Instante t1 = t0 + seconds(400);
    EXPECT_EQ(tras_caida(caidas, t1), TrasCaida::Recargar);
    EXPECT_EQ(tras_caida(caidas, t1 + seconds(1)), TrasCaida::Recargar);
    EXPECT_EQ(tras_caida(caidas, t1 + seconds(2)), TrasCaida::Recargar);
    EXPECT_EQ(tras_caida(caidas, t1 + seconds(3)), TrasCaida::Avisar);
}

} // namespace
} // namespace corvanil
