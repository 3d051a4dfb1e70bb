// The play loop: CalcTics (the clamp, dropped time, resync, demo pacing, 64-bit clock), the demo stream
// (playback, recording, its end test and the buttons it does not store), the palette flashes, and whole
// PlayLoop runs on the engine started in-process: a scripted walk through a door to a push wall, run
// twice and recorded as a demo and played back, compared frame by frame with a golden trace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "data/audio_file.h"
#include "data/graphics_file.h"
#include "extras/settings.h"
#include "extras/smooth_motion.h"
#include "frame/builtin_art.h"
#include "game/game_loop.h"
#include "game/play_loop_engine.h"
#include "game/play_loop_world.h"
#include "menu/main_menu.h"
#include "sound/sound_manager.h"
#include "video/display.h"
#include "video/latches.h"

using playtest::PushKey;

namespace {

// ---- CalcTics ----

class CalcTicsTest : public ::testing::Test {
 protected:
    void SetUp() override
    {
        playtest::ResetPlayGlobals();
        SetVirtualClock(true, 100000);
        lasttimecount = static_cast<int32_t>(GetTimeCount());
        extravbls = 0;
    }
    void TearDown() override { SetVirtualClock(false); }
};

TEST_F(CalcTicsTest, CountsTicsSinceTheLastFrame)
{
    const int32_t start = lasttimecount;
    AdvanceVirtualClock(43);  // 3.01 tics
    CalcTics();
    EXPECT_EQ(tics, 3);
    EXPECT_EQ(lasttimecount, start + 3);
}

TEST_F(CalcTicsTest, LongFramesAreClampedAndTheRestDropped)
{
    const int32_t start = lasttimecount;
    AdvanceVirtualClock(1000);  // 70 tics
    CalcTics();
    EXPECT_EQ(tics, MAXTICS);
    EXPECT_EQ(lasttimecount, start + 70);  // not caught up later
    AdvanceVirtualClock(15);
    CalcTics();
    EXPECT_EQ(tics, 1);
}

TEST_F(CalcTicsTest, NoTicPassedWaitsForTheNextOne)
{
    const uint32_t before = GetMilliseconds();
    CalcTics();
    EXPECT_EQ(tics, 1);
    EXPECT_GT(GetMilliseconds(), before);  // it slept (virtually) until the next tic
    EXPECT_EQ(static_cast<int32_t>(GetTimeCount()), lasttimecount);
}

TEST_F(CalcTicsTest, ClockGoingBackResyncs)
{
    lasttimecount += 5000;  // ahead of the clock, as after a wrap
    CalcTics();
    EXPECT_EQ(tics, 1);
    EXPECT_LE(lasttimecount, static_cast<int32_t>(GetTimeCount()) + 1);
}

TEST_F(CalcTicsTest, ClockArithmeticHoldsAfterDaysOfRunning)
{
    // 8 days in milliseconds: milliseconds × 7 overflows 32 bits from day 7 on.
    SetVirtualClock(true, 8u * 24 * 3600 * 1000);
    lasttimecount = static_cast<int32_t>(GetTimeCount());
    EXPECT_EQ(static_cast<uint32_t>(lasttimecount), static_cast<uint32_t>(8ull * 24 * 3600 * 1000 * 7 / 100));
    AdvanceVirtualClock(100);
    CalcTics();
    EXPECT_EQ(tics, 7);
    CalcTics();  // no time passed: wait for the next tic, which must be a short wait
    EXPECT_EQ(tics, 1);
    EXPECT_LT(GetMilliseconds() - 8u * 24 * 3600 * 1000, 130u);
}

TEST_F(CalcTicsTest, DemoFramesAreFourTicsPacedToRealTime)
{
    static uint8_t record[4 + 3 * 4] = {};
    demoplayback = true;
    demoptr = record + 4;
    lastdemoptr = record + sizeof record;
    const int32_t start = lasttimecount;
    const uint32_t ms0 = GetMilliseconds();
    PollControls();
    EXPECT_EQ(tics, DEMOTICS);
    EXPECT_EQ(lasttimecount, start + 4);
    EXPECT_GE(GetMilliseconds(), ms0 + 57);  // waited until the fourth tic was due
    // A late frame does not play faster: still 4 tics, and over 8 ms late resyncs the count.
    AdvanceVirtualClock(500);
    PollControls();
    EXPECT_EQ(tics, DEMOTICS);
    EXPECT_EQ(lasttimecount, static_cast<int32_t>(GetTimeCount()));
    demoplayback = false;
}

// ---- The demo stream ----

TEST(DemoStream, PlaybackReadsButtonsAndControlsTimesTics)
{
    playtest::ResetPlayGlobals();
    SetVirtualClock(true, 5000);
    lasttimecount = static_cast<int32_t>(GetTimeCount());
    uint8_t demo[4 + 6] = {0, 10, 0, 0, 0x8B, static_cast<uint8_t>(-100), 25, 0x01, 3, static_cast<uint8_t>(-4)};
    demoplayback = true;
    demoptr = demo + 4;
    lastdemoptr = demo + sizeof demo;
    PollControls();
    EXPECT_TRUE(buttonstate[btn_fire]);
    EXPECT_TRUE(buttonstate[btn_strafe]);
    EXPECT_FALSE(buttonstate[btn_run]);
    EXPECT_TRUE(buttonstate[btn_use]);
    EXPECT_TRUE(buttonstate[btn_chaingun]);  // bit 7
    EXPECT_EQ(controlx, -400);
    EXPECT_EQ(controly, 100);
    EXPECT_EQ(playstate, ps_playing);
    PollControls();
    EXPECT_TRUE(buttonheld[btn_use]);
    EXPECT_TRUE(buttonstate[btn_fire]);
    EXPECT_FALSE(buttonstate[btn_use]);
    EXPECT_EQ(controlx, 12);
    EXPECT_EQ(controly, -16);
    EXPECT_EQ(playstate, ps_completed);  // the last record was read
    demoplayback = false;
    SetVirtualClock(false);
}

TEST(DemoStream, PlaybackStopsBeforeAPartialRecord)
{
    playtest::ResetPlayGlobals();
    SetVirtualClock(true, 5000);
    lasttimecount = static_cast<int32_t>(GetTimeCount());
    uint8_t demo[4 + 3 + 2] = {0, 9, 0, 0, 0, 1, 1, 0xFF, 0xFF};  // one record and two stray bytes
    demoplayback = true;
    demoptr = demo + 4;
    lastdemoptr = demo + sizeof demo;
    PollControls();
    EXPECT_EQ(playstate, ps_playing);
    EXPECT_EQ(controlx, 4);
    PollControls();
    EXPECT_EQ(playstate, ps_completed);
    EXPECT_EQ(demoptr, demo + 7);  // nothing read past the last whole record
    EXPECT_EQ(controlx, 0);
    EXPECT_FALSE(buttonstate[btn_fire]);
    demoplayback = false;
    SetVirtualClock(false);
}

class DemoRecording : public ::testing::Test {
 protected:
    void SetUp() override
    {
        playtest::EnsureSdl();
        playtest::ResetPlayGlobals();
        SetVirtualClock(true, 5000);
        lasttimecount = static_cast<int32_t>(GetTimeCount());
        playengine::ClearInput();
        buffer_.assign(DEMOBUFFERSIZE, 0xEE);
        demobuffer = buffer_.data();
        demoptr = demobuffer + 4;
        lastdemoptr = demobuffer + DEMOBUFFERSIZE;
        demorecord = true;
    }
    void TearDown() override
    {
        demorecord = false;
        demobuffer = demoptr = lastdemoptr = nullptr;
        IN_ClearKeysDown();
        SetVirtualClock(false);
    }
    std::vector<uint8_t> buffer_;
};

TEST_F(DemoRecording, StoresControlsPerTicAndOnlyTheFirstEightButtons)
{
    buttonscan[btn_nextweapon] = SDLK_n;
    PushKey(SDLK_UP, true);
    PushKey(SDLK_LSHIFT, true);
    PushKey(SDLK_SPACE, true);
    PushKey(SDLK_n, true);
    PollControls();
    EXPECT_EQ(tics, 4);
    EXPECT_EQ(demoptr, demobuffer + 7);
    EXPECT_EQ(demobuffer[4], (1 << btn_run) | (1 << btn_use));
    EXPECT_EQ(static_cast<int8_t>(demobuffer[5]), 0);
    EXPECT_EQ(static_cast<int8_t>(demobuffer[6]), -70);
    EXPECT_EQ(controly, -280);  // multiplied back for this frame's movement
    // Not stored, so not acted on either: the recorded game must be the one played back.
    EXPECT_FALSE(buttonstate[btn_nextweapon]);
    EXPECT_TRUE(buttonstate[btn_use]);
}

TEST_F(DemoRecording, StopsWhenTheBufferIsFull)
{
    // One frame before the end test: 8192 − 8 = 8184 is not a multiple of 3 past the header, so the
    // position steps over it; the test is >= so it still stops.
    demoptr = demobuffer + 8182;
    PollControls();
    EXPECT_EQ(demoptr, demobuffer + 8185);
    EXPECT_EQ(playstate, ps_completed);
    // From the start, a recording stops after 2727 frames.
    playstate = ps_playing;
    demoptr = demobuffer + 4;
    int frames = 0;
    while (playstate == ps_playing && frames < 3000) {
        PollControls();
        frames++;
    }
    EXPECT_EQ(frames, 2727);
    EXPECT_LE(demoptr, lastdemoptr);
}

// ---- Palette flashes ----

TEST(PaletteFlashes, ShiftTablesFromTheGamePalette)
{
    InitRedShifts();
    for (int c : {0, 1, 37, 128, 255}) {
        const int r = gamepal[c].r, g = gamepal[c].g, b = gamepal[c].b;
        for (int i = 1; i <= NUMREDSHIFTS; i++) {
            EXPECT_EQ(redshifts[i - 1][c].r, static_cast<uint8_t>(r + (256 - r) * i / 8)) << c << " " << i;
            EXPECT_EQ(redshifts[i - 1][c].g, static_cast<uint8_t>(g - g * i / 8));
            EXPECT_EQ(redshifts[i - 1][c].b, static_cast<uint8_t>(b - b * i / 8));
        }
        for (int i = 1; i <= NUMWHITESHIFTS; i++) {
            EXPECT_EQ(whiteshifts[i - 1][c].r, static_cast<uint8_t>(r + (256 - r) * i / 20));
            EXPECT_EQ(whiteshifts[i - 1][c].g, static_cast<uint8_t>(g + (248 - g) * i / 20));
            EXPECT_EQ(whiteshifts[i - 1][c].b, static_cast<uint8_t>(b - b * i / 20));
        }
    }
    // Pure black goes to red 32 × i (and white-shifted yellow).
    int black = -1;
    for (int c = 0; c < 256 && black < 0; c++)
        if (gamepal[c].r == 0 && gamepal[c].g == 0 && gamepal[c].b == 0)
            black = c;
    ASSERT_GE(black, 0);
    EXPECT_EQ(redshifts[5][black].r, 192);
    EXPECT_EQ(whiteshifts[2][black].g, 37);
}

// Which palette is in force: 0 the game palette, r1 … r6 a red shift, w1 … w3 a white shift.
std::string PaletteInForce()
{
    SDL_Color now[256];
    VL_GetPalette(now);
    auto same = [&](const SDL_Color *p) { return std::memcmp(now, p, sizeof now) == 0; };
    if (same(gamepal))
        return "0";
    for (int i = 0; i < NUMREDSHIFTS; i++)
        if (same(redshifts[i]))
            return "r" + std::to_string(i + 1);
    for (int i = 0; i < NUMWHITESHIFTS; i++)
        if (same(whiteshifts[i]))
            return "w" + std::to_string(i + 1);
    return "?";
}

TEST(PaletteFlashes, BonusFlashSteps)
{
    InitRedShifts();
    VL_SetPalette(gamepal, false);
    ClearPaletteShifts();
    StartBonusFlash();
    std::string seen;
    tics = 2;
    for (int frame = 0; frame < 11; frame++) {
        UpdatePaletteShifts();
        seen += PaletteInForce() + " ";
    }
    // 18 tics, counted down 2 a frame: white count / 6 + 1 (at most 3) before each step, so 3 for the
    // counts 18 … 12, 2 for 10 … 6, 1 for 4 and 2; then the game palette.
    EXPECT_EQ(seen, "w3 w3 w3 w3 w2 w2 w2 w1 w1 0 0 ");
    EXPECT_FALSE(palshifted);
}

TEST(PaletteFlashes, DamageWinsAndDeepDamageShowsTheDeepestRed)
{
    InitRedShifts();
    VL_SetPalette(gamepal, false);
    ClearPaletteShifts();
    StartBonusFlash();
    StartDamageFlash(30);
    StartDamageFlash(25);  // adds up: 55
    tics = 10;
    std::string seen;
    for (int frame = 0; frame < 7; frame++) {
        UpdatePaletteShifts();
        seen += PaletteInForce() + " ";
    }
    // 55 → r6; 45 → r5; 35 → r4; 25 → r3; 15 → r2; 5 → r1; then nothing (the bonus ran out meanwhile).
    EXPECT_EQ(seen, "r6 r5 r4 r3 r2 r1 0 ");
    // FinishPaletteShifts puts the game palette back only when a shift is on screen.
    StartDamageFlash(5);
    UpdatePaletteShifts();
    EXPECT_TRUE(palshifted);
    FinishPaletteShifts();
    EXPECT_FALSE(palshifted);
    EXPECT_EQ(PaletteInForce(), "0");
}

// ---- Whole play loops on the engine ----

// One scripted key change at a moment of game time (gamestate.leveltics).
struct ScriptStep {
    int32_t attic;
    SDLKey key;
    bool down;
};

// Walk east to the door, open it, walk through, and push the wall in the corridor beyond it.
const ScriptStep kWalkScript[] = {
    {0, SDLK_UP, true},       {40, SDLK_SPACE, true},    {44, SDLK_SPACE, false},
    {110, SDLK_LSHIFT, true}, {150, SDLK_LSHIFT, false}, {175, SDLK_UP, false},
    {176, SDLK_SPACE, true},  {180, SDLK_SPACE, false},  {200, SDLK_LEFT, true},
    {210, SDLK_LEFT, false},  {211, SDLK_RIGHT, true},   {221, SDLK_RIGHT, false},
};
constexpr int32_t kScriptEnd = 300;

// What the sleep hook does during a scripted play loop.
struct ScriptRun {
    bool feedKeys = true;
    size_t next = 0;
    int32_t lastleveltics = 0;  // the level clock at the start: the first hash is taken after frame 1
    std::vector<uint64_t> hashes;
    std::vector<int> playerx;
};
ScriptRun *currentRun = nullptr;

// Runs on every virtual sleep. When a frame has completed since the last call (the level clock moved),
// its state hash is taken and the keys due by now are pressed or released.
void ScriptHook(uint32_t)
{
    ScriptRun &run = *currentRun;
    if (gamestate.leveltics == run.lastleveltics)
        return;
    run.lastleveltics = gamestate.leveltics;
    run.hashes.push_back(playengine::HashPlayState());
    run.playerx.push_back(player->x);
    if (run.feedKeys) {
        while (run.next < sizeof kWalkScript / sizeof kWalkScript[0] && kWalkScript[run.next].attic <= gamestate.leveltics) {
            PushKey(kWalkScript[run.next].key, kWalkScript[run.next].down);
            run.next++;
        }
    }
    // A played-back demo ends by itself at its last record.
    if (gamestate.leveltics >= kScriptEnd && !demoplayback)
        playstate = ps_abort;
}

class PlayLoopRun : public ::testing::Test {
 protected:
    static void SetUpTestSuite() { playengine::StartEngine(320, 200); }
    static void TearDownTestSuite() { playengine::StopEngine(); }
    void SetUp() override
    {
        playengine::ClearInput();
        extravbls = 2;  // 16 ms after every frame: a sleep (and hook call) per frame, frames of 1 or 2 tics
    }
    void TearDown() override
    {
        SetSleepHook(nullptr);
        extravbls = 0;
        demorecord = demoplayback = false;
        IN_ClearKeysDown();
    }

    // A scripted play loop from the start of map 0 at a fixed virtual time.
    static ScriptRun Run(bool feedKeys)
    {
        ScriptRun run;
        run.feedKeys = feedKeys;
        SetVirtualClock(true, 50000);
        playengine::StartLevel(0);
        if (screenfaded)
            VL_FadeIn(0, 255, gamepal, 1);
        currentRun = &run;
        SetSleepHook(ScriptHook);
        PlayLoop();
        SetSleepHook(nullptr);
        currentRun = nullptr;
        return run;
    }
};

TEST_F(PlayLoopRun, ScriptedWalkThroughTheDoorIsReplayedExactly)
{
    const ScriptRun first = Run(true);
    const ScriptRun second = Run(true);
    ASSERT_GT(first.hashes.size(), 100u);
    ASSERT_EQ(first.hashes.size(), second.hashes.size());
    for (size_t i = 0; i < first.hashes.size(); i++)
        ASSERT_EQ(first.hashes[i], second.hashes[i]) << "first frame that differs: " << i;

    // The walk went through the door (tile 4) and pushed the wall at (9, 1).
    EXPECT_GT(first.playerx.back() >> 16, 4);
    EXPECT_EQ(gamestate.secretsfound, 1);
    EXPECT_EQ(playstate, ps_abort);

    playtest::ExpectGoldenTrace(std::string(TARNVALE_SOURCE_DIR) + "/tests/game/golden/play_loop_walk.txt", first.hashes);
}

TEST_F(PlayLoopRun, RecordedDemoPlaysBackFrameForFrame)
{
    std::vector<uint8_t> buffer(DEMOBUFFERSIZE, 0);
    demobuffer = buffer.data();
    demoptr = demobuffer + 4;
    lastdemoptr = demobuffer + DEMOBUFFERSIZE;
    demorecord = true;
    const ScriptRun recorded = Run(true);
    demorecord = false;
    const ptrdiff_t length = demoptr - demobuffer;
    ASSERT_GT(length, 4 + 3 * 50);

    demoplayback = true;
    demoptr = demobuffer + 4;
    lastdemoptr = demobuffer + length;
    const ScriptRun played = Run(false);
    demoplayback = false;
    EXPECT_EQ(playstate, ps_completed);
    ASSERT_EQ(recorded.hashes.size(), played.hashes.size());
    for (size_t i = 0; i < recorded.hashes.size(); i++)
        ASSERT_EQ(recorded.hashes[i], played.hashes[i]) << "first frame that differs: " << i;
    // Demo frames are all 4 tics.
    EXPECT_EQ(gamestate.leveltics % 4, 0);
}

// With smooth motion the walk plays to the same per-frame trace, and a recording of it (4-tic frames,
// each wait filled with views drawn between the tics) stores the same bytes as without.
TEST_F(PlayLoopRun, SmoothMotionChangesNeitherTheWalkNorItsRecording)
{
    struct Recording {
        std::vector<uint8_t> bytes;
        std::vector<uint64_t> hashes;
    };
    auto record = [](bool smooth) {
        settings::smooth.Change(smooth);
        SmoothMotionReset();
        std::vector<uint8_t> buffer(DEMOBUFFERSIZE, 0);
        demobuffer = buffer.data();
        demoptr = demobuffer + 4;
        lastdemoptr = demobuffer + DEMOBUFFERSIZE;
        demorecord = true;
        Recording r;
        r.hashes = Run(true).hashes;
        demorecord = false;
        r.bytes.assign(demobuffer, demoptr);
        demobuffer = demoptr = lastdemoptr = nullptr;
        return r;
    };
    const Recording off = record(false);
    const uint64_t framesbefore = SmoothMotionFrames();
    const Recording on = record(true);
    EXPECT_GT(SmoothMotionFrames() - framesbefore, 2 * on.hashes.size()) << "no views were drawn between the tics";
    ASSERT_GT(off.bytes.size(), 4u + 3 * 50);
    EXPECT_TRUE(off.bytes == on.bytes) << "the recordings differ";
    ASSERT_EQ(off.hashes.size(), on.hashes.size());
    for (size_t i = 0; i < off.hashes.size(); i++)
        ASSERT_EQ(off.hashes[i], on.hashes[i]) << "first frame that differs: " << i;

    const ScriptRun walk = Run(true);
    SettingsReset();
    EXPECT_EQ(gamestate.secretsfound, 1);  // the push wall was pushed
    playtest::ExpectGoldenTrace(std::string(TARNVALE_SOURCE_DIR) + "/tests/game/golden/play_loop_walk.txt", walk.hashes);
}

TEST_F(PlayLoopRun, ExtraWaitCountsAsGameTime)
{
    // With 8 vbls (64 ms ≈ 4.5 tics) after every frame, frames are 4 or 5 tics long.
    extravbls = 8;
    const ScriptRun run = Run(false);
    const int frames = static_cast<int>(run.hashes.size());
    ASSERT_GT(frames, 10);
    EXPECT_GE(gamestate.leveltics, 4 * (frames - 1));
    EXPECT_LE(gamestate.leveltics, 5 * frames + 10);
}

using playengine::CopyScreen;

std::vector<uint8_t> screenDuringPause;

void PauseHook(uint32_t)
{
    static int waits = 0;
    if (Paused) {
        // The pause picture is up and IN_Ack waits: a key ends it after a few polls. The screen is
        // taken at every wait, so the copy kept is one of IN_Ack's (the frame's own waits come first).
        screenDuringPause = CopyScreen();
        if (++waits == 5)
            PushKey(SDLK_RETURN, true);
        return;
    }
    ScriptHook(0);
}

TEST_F(PlayLoopRun, PauseKeyWaitsForAKeyAndLosesNoGameTime)
{
    ScriptRun run;
    run.feedKeys = false;
    SetVirtualClock(true, 50000);
    playengine::StartLevel(0);
    currentRun = &run;
    SetSleepHook(PauseHook);
    Paused = true;  // as the input layer sets it for the Pause key
    PlayLoop();
    SetSleepHook(nullptr);
    currentRun = nullptr;
    EXPECT_FALSE(Paused);
    // The time spent paused was not played: the level clock is the frames' tics only.
    EXPECT_LE(gamestate.leveltics, kScriptEnd + 2);
    EXPECT_GT(run.hashes.size(), 100u);

    // While it waited, the pause picture (chunk 133) stood at layout (128, 64) over the view. The
    // player has not moved, so the last frame is the same view: with the picture drawn on it, the
    // rows it covers must be what the pause showed, and without it they must differ.
    ASSERT_FALSE(screenDuringPause.empty());
    std::vector<uint8_t> lastFrame = CopyScreen();
    LatchDrawPic(16, 64, 133);
    const std::vector<uint8_t> withPicture = CopyScreen();
    const pictabletype &pic = pictable[133 - STARTPICS];
    const size_t top = 64 * scaleFactor, bottom = (64 + pic.height) * scaleFactor;
    const size_t left = 128 * scaleFactor, right = (128 + pic.width) * scaleFactor;
    size_t differing = 0;
    for (size_t y = top; y < bottom; y++)
        for (size_t x = left; x < right; x++) {
            const size_t at = y * bufferPitch + x;
            ASSERT_EQ(screenDuringPause[at], withPicture[at]) << "pixel " << x << ", " << y;
            differing += screenDuringPause[at] != lastFrame[at];
        }
    EXPECT_GT(differing, (right - left) * (bottom - top) / 4) << "the picture hardly shows";
    screenDuringPause.clear();
}

// Counts the waits of a control panel opened by CheckKeys, and taps Return every 1.5 s (virtual time)
// to leave it through its "back to the game" item.
int panelWaits = 0;
uint32_t panelStartMs = 0;
void PanelHook(uint32_t nowMs)
{
    ++panelWaits;
    const uint32_t phase = (nowMs - panelStartMs) % 1500;
    static bool down = false;
    if (!down && phase >= 500 && phase < 560) {
        PushKey(SDLK_RETURN, true);
        down = true;
    } else if (down && phase >= 560) {
        PushKey(SDLK_RETURN, false);
        down = false;
    }
}

TEST_F(PlayLoopRun, RecordingTakesNoMenuOrQuickKey)
{
    SetVirtualClock(true, 50000);
    playengine::StartLevel(0);
    if (screenfaded)
        VL_FadeIn(0, 255, gamepal, 1);
    SetSleepHook(PanelHook);
    // While a demo is recorded, the menu keys and the quick keys leave the game alone: the control
    // panel would change it behind the recording's back. (Were it opened, the hook would leave it.)
    ingame = true;
    MainMenu.current = mi_backtodemo;
    demorecord = true;
    for (ScanCode key : {SDLK_ESCAPE, SDLK_F1, SDLK_F9, SDLK_F7, SDLK_F10}) {
        panelWaits = 0;
        LastScan = key;
        CheckKeys();
        EXPECT_EQ(panelWaits, 0) << "key " << key;
        EXPECT_FALSE(screenfaded) << "key " << key;
    }
    demorecord = false;
    // Outside a recording the same key opens the panel (left again by the hook).
    panelWaits = 0;
    panelStartMs = GetMilliseconds();
    LastScan = SDLK_ESCAPE;
    CheckKeys();
    EXPECT_GT(panelWaits, 0);
    ingame = false;
    SetSleepHook(nullptr);
}

// The game loop on a switch level: the use key is pressed at once, and the loop is ended (as by a
// death) as soon as the next level is being played.
int16_t switchStartLevel = 0;
bool switchPressed = false;
bool switchScored = false;
void SwitchHook(uint32_t)
{
    if (gamestate.level == switchStartLevel && gamestate.leveltics > 0 && !switchScored) {
        gamestate.score += 400;  // points made in the level
        switchScored = true;
    }
    // Once the level is in play (the get-ready screen before it takes the keys down at that time).
    if (!switchPressed && ingame && gamestate.leveltics > 0) {
        PushKey(SDLK_SPACE, true);
        switchPressed = true;
    }
    if (gamestate.level != switchStartLevel && playstate == ps_playing && gamestate.leveltics > 0) {
        gamestate.lives = 0;  // the death ends the game
        playstate = ps_died;
    }
    // Outside play (the intermission, the death, the high-score table) a key now and then.
    static int feed = 0;
    if (!ingame)
        PushKey(SDLK_RETURN, (feed++ & 1) == 0);
}

TEST_F(PlayLoopRun, GameLoopGoesOnToTheLevelTheSwitchLeadsTo)
{
    const struct {
        int16_t level;
        int16_t next;
    } cases[] = {{2, 9}, {3, 4}};  // secret-elevator floor: level 9; any other floor: the next level
    for (const auto &c : cases) {
        SetVirtualClock(true, 50000);
        NewGame(1, 0);
        gamestate.level = c.level;
        gamestate.startscore = 300;
        switchStartLevel = c.level;
        switchPressed = switchScored = false;
        IN_ClearKeysDown();
        SetSleepHook(SwitchHook);
        GameLoop();
        SetSleepHook(nullptr);
        PushKey(SDLK_SPACE, false);
        IN_ProcessEvents();
        EXPECT_EQ(gamestate.level, c.next) << "from level " << c.level;
        EXPECT_EQ(playstate, ps_died);
        // The completed level's score carries on, with the intermission's bonus added.
        EXPECT_GE(gamestate.startscore, 700);
        EXPECT_EQ(gamestate.score, gamestate.startscore);
        EXPECT_EQ(gamestate.keys, 0);
        EXPECT_FALSE(startgame);
    }
}

TEST_F(PlayLoopRun, BumpSoundStartsOnlyWhenNoEffectPlays)
{
    playengine::StartLevel(0);
    SDL_PauseAudio(1);  // effects stay "playing" until stopped
    ASSERT_TRUE(SD_SetSoundMode(sfx_AdLib));
    // Digitized sound would take the effects that have a digitized version (the configuration's
    // first-run default turns it on when the mixer is open): this test is about AdLib effects.
    SD_SetDigiDevice(sds_Off);
    CA_LoadAllSounds();
    const auto *bump = reinterpret_cast<const AdLibSound *>(SoundTable[0]);
    ASSERT_NE(bump, nullptr);
    // Another effect that the bump would win against by priority, so only the "is a sound playing"
    // test can keep the bump from starting.
    int other = -1;
    for (int s = 1; s < SoundEffectCount && other < 0; s++) {
        const auto *chunk = reinterpret_cast<const AdLibSound *>(SoundTable[s]);
        if (chunk && chunk->length > 0 && chunk->priority <= bump->priority)
            other = s;
    }
    ASSERT_GE(other, 0);

    // The player in (1, 1) walks into the north wall: the move is refused and the bump plays.
    SD_StopSound();
    const int32_t x0 = player->x, y0 = player->y;
    ClipMove(player, 0, -0x8000);
    EXPECT_EQ(player->y, y0);
    EXPECT_EQ(SoundNumber, 0);
    EXPECT_EQ(SoundPriority, bump->priority);
    // With an effect playing there is no bump.
    SD_StopSound();
    SD_PlaySound(other);
    ASSERT_EQ(SD_SoundPlaying(), other);
    ClipMove(player, 0, -0x8000);
    EXPECT_EQ(SoundNumber, other);
    // A move that is accepted makes no sound.
    SD_StopSound();
    ClipMove(player, 0x1000, 0);
    EXPECT_EQ(player->x, x0 + 0x1000);
    EXPECT_EQ(SoundPriority, 0);

    SD_StopSound();
    SD_SetSoundMode(sfx_Off);
    SDL_PauseAudio(0);
}

}  // namespace
