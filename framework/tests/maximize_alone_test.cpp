#include "framework/maximize_alone.hpp"

#include <gtest/gtest.h>

namespace tela {
namespace {

TEST(MaximizeAlone, FillsTheWorkAreaOnlyWhereNothingElseMaximizesTheWindow) {
    const Area till{0, 0, 1366, 768}, beside{1366, 24, 1280, 776}, small{0, 0, 800, 600};
    const struct {
        bool maximized, window_manager;
        Area work_area;
        std::optional<MaximizedAlone> expected;
    } cases[] = {
        {true, false, till, MaximizedAlone{till, 1000, 640}},
        // The work area of a second monitor, below a panel.
        {true, false, beside, MaximizedAlone{beside, 1000, 640}},
        // Smaller than the minimum: the window stays on the screen.
        {true, false, small, MaximizedAlone{small, 800, 600}},
        {true, false, {0, 0, 900, 700}, MaximizedAlone{{0, 0, 900, 700}, 900, 640}},
        {true, true, till, std::nullopt},
        {false, false, till, std::nullopt},
        {true, false, {}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(maximize_alone(c.maximized, c.window_manager, c.work_area, 1000, 640), c.expected)
            << c.maximized << c.window_manager << " " << c.work_area.width << "x"
            << c.work_area.height;
    // No minimum stays none.
    EXPECT_EQ(maximize_alone(true, false, small, 0, 0), (MaximizedAlone{small, 0, 0}));
}

} // namespace
} // namespace tela
