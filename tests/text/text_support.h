// Shared helpers of the text-page and debug-key tests: a data set with a fixed test font and
// pattern pictures (so results do not change with the data set's artwork), a timeline of
// synthetic key events fed from the virtual clock's sleep hook, and a record of drawn strings.
#ifndef TARNVALE_TESTS_TEXT_TEXT_SUPPORT_H
#define TARNVALE_TESTS_TEXT_TEXT_SUPPORT_H

#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/graphics_file.h"
#include "frame/clock.h"
#include "input/input_manager.h"
#include "mkdata/fixtures.h"
#include "video/drawing_support.h"
#include "video/fonts.h"

namespace text_test {

// Picture sizes of the fixture: the three article pictures and the four frame pieces.
struct PictureSize
{
    int chunk, width, height;
};
inline const std::vector<PictureSize> &FixturePictures()
{
    static const std::vector<PictureSize> pictures = {
        {3, 64, 64}, {4, 64, 48}, {5, 32, 32}, {6, 320, 8}, {7, 8, 192}, {8, 8, 192}, {9, 304, 24},
    };
    return pictures;
}

// The data set with font 0 = the 5-row, 3-column test font and pattern pictures 3 … 9.
inline void WriteTextFixture(const std::string &directory, mkdata::DataSetFixture &data)
{
    data.SetGraphicsChunk(STARTFONT, drawing_test::TestFont(5, 3));
    mkdata::Bytes &table = *data.content.graphics[PictureTableChunk];
    for (const PictureSize &p : FixturePictures())
    {
        const size_t entry = 4 * size_t(p.chunk - STARTPICS);
        table[entry] = uint8_t(p.width);
        table[entry + 1] = uint8_t(p.width >> 8);
        table[entry + 2] = uint8_t(p.height);
        table[entry + 3] = uint8_t(p.height >> 8);
        data.SetGraphicsChunk(p.chunk, mkdata::MungePicture(drawing_test::PatternPicture(p.width, p.height, p.chunk),
                                                            p.width, p.height));
    }
    data.WriteTo(directory);
}

// Events at moments of virtual time, pushed by the sleep hook when their time has come.
inline std::multimap<uint32_t, std::function<void()>> &Timeline()
{
    static std::multimap<uint32_t, std::function<void()>> timeline;
    return timeline;
}
inline void RunTimeline(uint32_t now)
{
    auto &timeline = Timeline();
    while (!timeline.empty() && timeline.begin()->first <= now)
    {
        auto action = timeline.begin()->second;
        timeline.erase(timeline.begin());
        action();
    }
}
inline void PushKey(int sym, bool down)
{
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = SDLKey(sym);
    SDL_PushEvent(&event);
}
// A press of `sym` at virtual time `at` (ms), released 30 ms later.
inline void PressAt(uint32_t at, int sym)
{
    Timeline().emplace(at, [sym] { PushKey(sym, true); });
    Timeline().emplace(at + 30, [sym] { PushKey(sym, false); });
}
// Empties the timeline and SDL's queue and clears the key state.
inline void ClearInput()
{
    Timeline().clear();
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
    }
    IN_ClearKeysDown();
}

// A string drawn through the print hook, with its position and colour.
struct Drawn
{
    std::string text;
    int x, y;
    int colour;
};
inline std::vector<Drawn> &DrawnStrings()
{
    static std::vector<Drawn> drawn;
    return drawn;
}
inline void RecordString(const char *s)
{
    DrawnStrings().push_back({s, px, py, fontcolor});
    VWB_DrawPropString(s);
}

} // namespace text_test

#endif
