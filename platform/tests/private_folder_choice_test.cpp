/*
 * Walks every standing of the shared folder and its fallback, each missing, the user's own or
 * another's, plus no fallback place at all, and checks which folder choose_private_folder picks.
 */
#include "platform/private_folder_choice.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(PrivateFolderChoice, EveryStandingOfTheTwoPlaces) {
    using S = Standing;
    using C = PrivateFolderChoice;
    // An empty optional stands for a user with no place of their own to fall back to.
    const std::optional<S> no_place;
    // A fallback that is the user's own is chosen whatever the shared folder's standing; one held
    // by another leaves the shared folder when it is free, and nothing when it is squatted too.
    const struct Case {
        S shared;
        std::optional<S> fallback;
        C choice;
        const char* why;
    } cases[] = {
        {S::missing, S::missing, C::shared, "a first process makes the shared folder"},
        {S::own, S::missing, C::shared, "and every later one takes it"},
        {S::own, no_place, C::shared, "also without a place of the user's own"},
        {S::missing, no_place, C::shared, "which it then makes"},
        {S::other, S::missing, C::fallback, "a squat: the fallback is made"},
        {S::other, S::own, C::fallback, "and kept while the squat stays"},
        {S::missing, S::own, C::fallback, "and after the squat has gone"},
        {S::own, S::own, C::fallback, "even when the shared folder is made meanwhile"},
        {S::other, no_place, C::none, "a squat and no safe place to fall back to"},
        {S::other, S::other, C::none, "a squat and the fallback's name taken too"},
        {S::missing, S::other, C::shared, "the fallback's name taken: the shared folder"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(choose_private_folder({c.shared, c.fallback}), c.choice) << c.why;
}

} // namespace
} // namespace platform
