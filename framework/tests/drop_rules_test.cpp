/*
 * Tests who takes a drop: the framework does only when drop handling is enabled and the drag came
 * from outside the page; in every other case the page does.
 */
#include "framework/drop_rules.hpp"

#include <gtest/gtest.h>

namespace tela {
namespace {

TEST(DropTaker, TheFrameworkTakesDropsFromOutsideWhenEnabled) {
    using T = DropTaker;
    struct Case {
        bool enabled, from_the_page;
        DropTaker taker;
    } cases[] = {
        {true, false, T::Framework},
        {true, true, T::Page},
        {false, false, T::Page},
        {false, true, T::Page},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drop_taker(c.enabled, c.from_the_page), c.taker) << c.enabled << c.from_the_page;
}

} // namespace
} // namespace tela
