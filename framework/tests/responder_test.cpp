#include "framework/responder.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tela {
namespace {

TEST(Responder, OnlyTheFirstAnswerCounts) {
    std::vector<std::pair<bool, lib::Json>> seen;
    Responder r([&](bool ok, const lib::Json& v) { seen.emplace_back(ok, v); });
    Responder copy = r;
    EXPECT_FALSE(r.answered());
    copy.reject("no");
    r.resolve(1);
    EXPECT_TRUE(r.answered());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].first);
    EXPECT_EQ(seen[0].second, "no");
}

TEST(Responder, RacingThreadsAnswerOnce) {
    std::atomic<int> answers{0};
    Responder r([&](bool, const lib::Json&) { ++answers; });
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([r, i] { i % 2 ? r.resolve(i) : r.reject(i); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(answers.load(), 1);
}

TEST(Responder, DefaultOneIgnoresAnswers) {
    Responder r;
    r.resolve(nullptr);
    EXPECT_FALSE(r.answered());
}

} // namespace
} // namespace tela
