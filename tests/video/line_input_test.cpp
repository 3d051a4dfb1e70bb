// Line input driven by synthetic key events on virtual time: limits, editing keys, the letter
// stepping of the direction controls, accepting and cancelling, and the cursor's blink.
#include "drawing_support.h"

#include <functional>
#include <map>

#include "input/input_manager.h"
#include "video/drawing.h"
#include "video/line_input.h"

namespace {

using namespace drawing_test;

class LineInput : public VideoTest
{
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        OpenMode(320, 200);
        InstallChunk(STARTFONT, TestFont(5, 3));
        fontcolor = 14;
        backcolor = 2;
        timeline.clear();
        everySleep = nullptr;
        clock = 100;
        SetSleepHook(RunTimeline);
        IN_ClearKeysDown();
    }
    void TearDown() override
    {
        timeline.clear();
        everySleep = nullptr;
        SDL_Event event;
        while (SDL_PollEvent(&event))
        {
        }
        IN_ClearKeysDown();
        VideoTest::TearDown();
    }
    // Schedules a key press and its release 30 ms later, `gap` ms after the previous one.
    void Type(int sym, uint32_t gap = 60)
    {
        clock += gap;
        timeline.emplace(clock, [sym] { PushKey(sym, true); });
        timeline.emplace(clock + 30, [sym] { PushKey(sym, false); });
    }
    void TypeAll(std::initializer_list<int> syms)
    {
        for (int sym : syms)
            Type(sym);
    }
    // Holds a key for `ms` from `gap` ms after the previous event.
    void Hold(int sym, uint32_t ms, uint32_t gap = 60)
    {
        clock += gap;
        timeline.emplace(clock, [sym] { PushKey(sym, true); });
        timeline.emplace(clock + ms, [sym] { PushKey(sym, false); });
        clock += ms;
    }
    uint32_t clock = 0;
};

TEST_F(LineInput, CharacterAndWidthLimits)
{
    const struct
    {
        std::vector<int> keys;
        int maxchars, maxwidth;
        const char *result;
    } cases[] = {
        {{SDLK_1, SDLK_2, SDLK_3, SDLK_RETURN}, 2, 0, "12"},
        {{SDLK_1, SDLK_2, SDLK_3, SDLK_BACKSPACE, SDLK_3, SDLK_RETURN}, 2, 0, "13"},
        {{SDLK_a, SDLK_b, SDLK_c, SDLK_d, SDLK_RETURN}, 10, 7, "abc"}, // 6 pixels is still below 7
        {{SDLK_a, SDLK_b, SDLK_c, SDLK_RETURN}, 10, 6, "ab"},
        {{SDLK_a, SDLK_F1, SDLK_TAB, SDLK_b, SDLK_RETURN}, 10, 0, "ab"}, // no character, or none printable
    };
    for (const auto &c : cases)
    {
        timeline.clear();
        for (int key : c.keys)
            Type(key);
        char buf[16] = "unchanged";
        EXPECT_TRUE(US_LineInput(40, 50, buf, nullptr, true, c.maxchars, c.maxwidth));
        EXPECT_STREQ(buf, c.result);
    }
}

TEST_F(LineInput, NeverMoreThan127CharactersWhateverMaxcharsSays)
{
    for (int i = 0; i < 130; i++)
        Type(SDLK_z, 40);
    Hold(SDLK_RIGHT, 30); // no room for a space at the end
    Hold(SDLK_UP, 30);    // nor for a letter
    Type(SDLK_RETURN);
    char buf[MaxString + 16];
    memset(buf, 'x', sizeof(buf));
    EXPECT_TRUE(US_LineInput(0, 0, buf, nullptr, false, 100000, 0));
    EXPECT_EQ(strlen(buf), 127u);
    EXPECT_EQ(buf[128], 'x');
    // A starting text longer than the limit is cut to it.
    const std::string longText(300, 'Q');
    timeline.clear();
    Type(SDLK_RETURN);
    char small[8];
    EXPECT_TRUE(US_LineInput(0, 0, small, longText.c_str(), false, 5, 0));
    EXPECT_STREQ(small, "QQQQQ");
}

TEST_F(LineInput, ArrowsStepLettersOnAnEmptyLine)
{
    // Up on an empty line gives "A".
    Hold(SDLK_UP, 50);
    Type(SDLK_RETURN);
    char buf[8];
    EXPECT_TRUE(US_LineInput(40, 50, buf, nullptr, true, 5, 0));
    EXPECT_STREQ(buf, "A");
    // Up then down turns it into a space; down alone on an empty line gives "9".
    timeline.clear();
    Hold(SDLK_UP, 50);
    Hold(SDLK_DOWN, 50);
    Type(SDLK_RETURN);
    EXPECT_TRUE(US_LineInput(40, 50, buf, nullptr, true, 5, 0));
    EXPECT_STREQ(buf, " ");
    timeline.clear();
    Hold(SDLK_DOWN, 50);
    Type(SDLK_RETURN);
    EXPECT_TRUE(US_LineInput(40, 50, buf, "", true, 5, 0));
    EXPECT_STREQ(buf, "9");
    // Holding a direction repeats: first at once, then after more than 17 tics every 9 tics.
    timeline.clear();
    Hold(SDLK_UP, 500); // 35 tics: at 0, 18, 27 (and not yet 36)
    Type(SDLK_RETURN);
    EXPECT_TRUE(US_LineInput(40, 50, buf, "", true, 5, 0));
    EXPECT_STREQ(buf, "C");
    // Right appends a space at the end; left takes a trailing space away again.
    timeline.clear();
    Hold(SDLK_RIGHT, 50);
    Hold(SDLK_UP, 50);
    Type(SDLK_RETURN);
    EXPECT_TRUE(US_LineInput(40, 50, buf, "9", true, 5, 0));
    EXPECT_STREQ(buf, "9 A");
    // The space goes when the cursor leaves it, not when it leaves the end after it.
    timeline.clear();
    Hold(SDLK_RIGHT, 50);
    Hold(SDLK_LEFT, 50);
    Type(SDLK_RETURN);
    EXPECT_TRUE(US_LineInput(40, 50, buf, "9", true, 5, 0));
    EXPECT_STREQ(buf, "9 ");
    timeline.clear();
    Hold(SDLK_RIGHT, 50);
    Hold(SDLK_LEFT, 50);
    Hold(SDLK_LEFT, 50);
    Type(SDLK_RETURN);
    EXPECT_TRUE(US_LineInput(40, 50, buf, "9", true, 5, 0));
    EXPECT_STREQ(buf, "9");
}

TEST_F(LineInput, HomeEndDeleteAndBackspace)
{
    TypeAll({SDLK_HOME, SDLK_DELETE, SDLK_END, SDLK_BACKSPACE, SDLK_HOME, SDLK_x, SDLK_END,
             SDLK_DELETE, SDLK_LEFT, SDLK_LEFT, SDLK_y, SDLK_RETURN});
    char buf[16];
    EXPECT_TRUE(US_LineInput(40, 50, buf, "ABCD", true, 10, 0));
    // "ABCD" -> "BCD" -> "BC" -> "xBC" -> (nothing at the end) -> "xyBC".
    EXPECT_STREQ(buf, "xyBC");
    // The line on the screen shows the final text at (40, 50) in fontcolor.
    // (The cursor, removed in backcolor, took the last column of "y" with it.)
    for (int column = 0; column < 2; column++)
        EXPECT_EQ(PixelAt(40 + 3 + column, 50), (column + 'y') % 2 ? 14 : 2);
    EXPECT_EQ(PixelAt(40 + 5, 50), 2);
    EXPECT_EQ(PixelAt(40 + 1, 50), 14); // the middle column of "x"
}

TEST_F(LineInput, EscapeCancelsOnlyWhenAllowed)
{
    TypeAll({SDLK_a, SDLK_ESCAPE});
    char buf[16] = "kept";
    EXPECT_FALSE(US_LineInput(40, 50, buf, "Q", true, 10, 0));
    EXPECT_STREQ(buf, "kept");
    // Without escok, Escape does nothing and the line goes on until Return.
    timeline.clear();
    TypeAll({SDLK_a, SDLK_ESCAPE, SDLK_b, SDLK_RETURN});
    EXPECT_TRUE(US_LineInput(40, 50, buf, "Q", false, 10, 0));
    EXPECT_STREQ(buf, "Qab");
}

TEST_F(LineInput, ButtonsWaitBeforeTheyCount)
{
    // Left Ctrl is button 0 of the keyboard: held from the start, it accepts only once more than
    // 17 tics have passed after the button time, which starts 17 tics ahead.
    uint32_t start = GetTimeCount();
    timeline.emplace(clock, [] { PushKey(SDLK_LCTRL, true); });
    char buf[8];
    EXPECT_TRUE(US_LineInput(40, 50, buf, "OK", true, 5, 0));
    EXPECT_STREQ(buf, "OK");
    EXPECT_EQ(GetTimeCount() - start, 35u);
    PushKey(SDLK_LCTRL, false);
    // Left Alt (button 1) cancels.
    timeline.clear();
    timeline.emplace(GetMilliseconds() + 10, [] { PushKey(SDLK_LALT, true); });
    EXPECT_FALSE(US_LineInput(40, 50, buf, "NO", true, 5, 0));
    PushKey(SDLK_LALT, false);
}

TEST_F(LineInput, CursorBlinksWithAPeriodOf72Tics)
{
    // The cursor is one column at x - 1 for an empty line; watch the display after each update.
    std::vector<std::pair<uint32_t, bool>> changes;
    everySleep = [&changes](uint32_t) {
        bool visible = static_cast<const uint8_t *>(screen->pixels)[size_t(50) * screen->pitch + 39] == 14;
        if (changes.empty() || changes.back().second != visible)
            changes.emplace_back(GetTimeCount(), visible);
    };
    timeline.emplace(4000, [] { PushKey(SDLK_RETURN, true); });
    char buf[8];
    const uint32_t start = GetTimeCount();
    EXPECT_TRUE(US_LineInput(40, 50, buf, nullptr, false, 5, 0));
    ASSERT_GE(changes.size(), 6u);
    EXPECT_TRUE(changes[0].second); // shown at once
    EXPECT_LE(changes[0].first - start, 1u);
    for (size_t i = 1; i + 1 < changes.size(); i++)
        EXPECT_EQ(changes[i + 1].first - changes[i].first, 36u) << "change " << i;
    EXPECT_EQ(changes[1].first - changes[0].first, 36u);
    // At the end the cursor is gone from the buffer.
    EXPECT_NE(PixelAt(39, 50), 14);
}

} // namespace
