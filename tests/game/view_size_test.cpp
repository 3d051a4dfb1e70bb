// Every view size at two screen sizes on the engine started in-process: the status bar stays in the
// bottom 40 layout rows, as the play screen drew it, through frames of the view above it; only the
// whole-screen size draws the view over those rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/play_loop_engine.h"
#include "player/status_bar.h"
#include "video/display.h"
#include "video/drawing_support.h"
#include "world/raycast.h"
#include "world/view_geometry.h"

namespace {

// The screen rows from `first` to the bottom, row by row, without the buffer's padding.
std::vector<uint8_t> RowsFrom(unsigned first)
{
    const std::vector<uint8_t> all = drawing_test::ScreenPixels();
    return std::vector<uint8_t>(all.begin() + static_cast<long>(first) * screenWidth, all.end());
}

TEST(ViewSizes, TheStatusBarStaysBelowEveryViewButTheWholeScreen)
{
    const struct {
        unsigned width, height;
    } screens[] = {{320, 200}, {640, 400}};
    for (const auto &screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        playengine::StopEngine();
        playengine::StartEngine(screen.width, screen.height);
        playengine::StartLevel(0);
        ingame = true;
        const unsigned s = scaleFactor;
        const unsigned barTop = screen.height - 40 * s;
        for (int size = MINVIEWSIZE; size <= MAXVIEWSIZE; size++) {
            SCOPED_TRACE("view size " + std::to_string(size));
            NewViewSize(size);
            // The screen marked, then drawn as the game does after the view size changes.
            std::memset(screenBuffer->pixels, 0x77, static_cast<size_t>(bufferPitch) * screen.height);
            DrawPlayScreen();
            const std::vector<uint8_t> bar = RowsFrom(barTop);
            for (int frame = 0; frame < 3; frame++)
                ThreeDRefresh();
            const std::vector<uint8_t> after = RowsFrom(barTop);
            auto marked = [](const std::vector<uint8_t> &rows) { return size_t(std::count(rows.begin(), rows.end(), 0x77)); };
            if (size < MAXVIEWSIZE) {
                EXPECT_LE(static_cast<unsigned>(viewheight), barTop) << "the view ends above the bar";
                // The bar's rows hold what the play screen drew there, and it drew over all of them.
                EXPECT_EQ(after, bar);
                EXPECT_EQ(marked(bar), 0u) << "the status bar fills its rows";
            } else {
                // The whole-screen view covers those rows: no status bar and no mark is left.
                EXPECT_EQ(static_cast<unsigned>(viewheight), screen.height);
                EXPECT_NE(after, bar);
                EXPECT_EQ(marked(after), 0u);
            }
        }
        ingame = false;
        NewViewSize(19);
    }
    playengine::StopEngine();
}

}  // namespace
