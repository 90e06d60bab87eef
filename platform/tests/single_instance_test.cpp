#include "platform/single_instance.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "platform/tests/instance_place.hpp"

namespace platform {
namespace {

using std::chrono::milliseconds;

class RuntimeDir : public ::testing::Test {
protected:
    test_support::OwnInstancePlace place;
};

// Takes each message; answers all but "no" as taken.
struct Received {
    std::promise<std::string> first;
    std::atomic<int> count = 0;
    InstanceMessageHandler handler() {
        return [this](std::string message, InstanceReply reply) {
            if (count++ == 0)
                first.set_value(message);
            if (message != "no")
                reply.taken();
        };
    }
};

TEST_F(RuntimeDir, FirstClaimsLaterHandsOver) {
    auto first = claim_instance("app");
    ASSERT_TRUE(first.ok()) << first.error().message;
    ASSERT_TRUE(first->has_value());
    auto second = claim_instance("app");
    ASSERT_TRUE(second.ok());
    EXPECT_FALSE(second->has_value());

    Received received;
    ASSERT_TRUE((*first)->listen(16, milliseconds(5000), received.handler()).ok());
    const std::string message("hola\0mundo", 10);
    auto sent = hand_over("app", message, 40, milliseconds(25), milliseconds(5000));
    EXPECT_TRUE(sent.ok()) << sent.error().message;
    EXPECT_EQ(received.first.get_future().get(), message);

    // Not taken: a message the handler leaves unanswered, or one longer than the claim reads.
    EXPECT_FALSE(hand_over("app", "no", 1, milliseconds(25), milliseconds(5000)).ok());
    EXPECT_FALSE(
        hand_over("app", std::string(17, 'x'), 1, milliseconds(25), milliseconds(5000)).ok());
    EXPECT_EQ(received.count, 2);

    first->reset();
    auto again = claim_instance("app");
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again->has_value());
}

TEST_F(RuntimeDir, HandOverGivesUpWithoutAListener) {
    auto start = std::chrono::steady_clock::now();
    auto r = hand_over("nobody", "x", 4, milliseconds(25), milliseconds(1000));
    EXPECT_FALSE(r.ok());
    EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(75));
}

TEST_F(RuntimeDir, HandOverWaitsForTheAcknowledgementOnlyUntilTheTimeout) {
    auto claim = claim_instance("mute");
    ASSERT_TRUE(claim.ok() && claim->has_value());
    // The claim does not listen: the launch is kept waiting, never answered.
    auto r = hand_over("mute", "x", 1, milliseconds(25), milliseconds(200));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, "the running instance did not take the arguments in time");
}

// The running instance answers a launch from whichever thread acts on its message, later; one
// that it will never act on learns so once the instance is given up, and then finds it free.
TEST_F(RuntimeDir, ALaunchIsAnsweredWhenItsMessageIsActedOnOrTheInstanceGivenUp) {
    for (const bool acted_on : {true, false}) {
        std::promise<InstanceReply> held;
        auto claim = test_support::claim_keeping_reply("app", held);
        ASSERT_TRUE(claim);
        auto launch = std::async(std::launch::async, [] {
            return claim_or_hand_over("app", "x", 40, milliseconds(25), milliseconds(10000));
        });
        InstanceReply reply = held.get_future().get();
        if (acted_on) {
            std::thread([reply]() mutable { reply.taken(); }).join();
        } else {
            claim.reset();
        }
        auto outcome = launch.get();
        ASSERT_TRUE(outcome.ok()) << outcome.error().message;
        EXPECT_EQ(outcome->handed_over, acted_on);
        EXPECT_EQ(outcome->claim.has_value(), !acted_on) << "the launch holds the instance";
    }
}

} // namespace
} // namespace platform
