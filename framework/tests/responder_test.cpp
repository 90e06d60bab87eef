/*
 * Tests Responder, which passes a single answer, a success flag with JSON text, to its callback.
 */
#include "framework/responder.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tela {
namespace {

TEST(Responder, OnlyTheFirstAnswerCounts) {
    std::vector<std::pair<bool, std::string>> seen;
    Responder r([&](bool ok, std::string v) { seen.emplace_back(ok, v); });
    // The copy shares the original's state: its rejection is the only answer passed on, and the
    // original then reports itself answered.
    Responder copy = r;
    EXPECT_FALSE(r.answered());
    copy.reject("no");
    r.resolve(1);
    EXPECT_TRUE(r.answered());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].first);
    // The rejected string goes out JSON-encoded, quotes included.
    EXPECT_EQ(seen[0].second, "\"no\"");
}

TEST(Responder, RacingThreadsAnswerOnce) {
    std::atomic<int> answers{0};
    Responder r([&](bool, std::string) { ++answers; });
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([r, i] { i % 2 ? r.resolve(i) : r.reject(i); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(answers.load(), 1);
}

// The text goes out as written: keys keep their order, which a JSON object would not keep.
TEST(Responder, ValuesAsJsonText) {
    std::vector<std::string> seen;
    Responder([&](bool, std::string v) {
        seen.push_back(v);
    }).resolve_json(R"({"z":1,"a":[true,null]})");
    Responder([&](bool, std::string v) {
        seen.push_back(v);
    }).reject(lib::Json{{"b", 1}, {"a", "\n"}});
    // The object given as a Json value comes out with its keys in ascending order, while the text
    // given to resolve_json keeps its own order.
    EXPECT_EQ(seen,
              (std::vector<std::string>{R"({"z":1,"a":[true,null]})", R"({"a":"\n","b":1})"}));
}

TEST(Responder, DefaultOneIgnoresAnswers) {
    // A default-constructed responder never counts as answered, even after resolve.
    Responder r;
    r.resolve(nullptr);
    EXPECT_FALSE(r.answered());
}

} // namespace
} // namespace tela
