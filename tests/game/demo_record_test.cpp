// Demos on the engine, on virtual time: a demo recorded through the record prompt and saved as a demo
// file plays back frame for frame the game that was recorded; damaged demo files and damaged built-in
// demo chunks are refused with a message naming them, or end where their data ends, and never read
// past it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/graphics_file.h"
#include "data/map_file.h"
#include "demo_support.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "game/demos.h"
#include "input/input_manager.h"
#include "video/display.h"

namespace {

// ---- Recording through the prompts, playing the file back ----

struct RecordRun {
    demotest::KeyFeeder levelPrompt;   // typed at the level prompt
    demotest::KeyFeeder numberPrompt;  // typed at the demo-number prompt, once the recording is closed
    bool recorded = false;             // the recording has begun
    bool closed = false;               // the recording has been closed (demorecord off again)
    int32_t lastleveltics = 0;         // the level clock starts at 0 (set before each run)
    std::vector<uint64_t> hashes;      // one per frame played
    int32_t stopAt = 200;              // level time at which the recorded game is stopped (as by a menu)
    bool walk = true;                  // press the walk's keys while recording
};
RecordRun *run = nullptr;

// Walk east along the corridor, open the door, run, turn: keys by level time.
struct KeyAt {
    int32_t attic;
    SDLKey key;
    bool down;
};
const KeyAt kWalk[] = {
    {4, SDLK_UP, true},       {40, SDLK_SPACE, true},    {48, SDLK_SPACE, false},
    {100, SDLK_LSHIFT, true}, {140, SDLK_LSHIFT, false}, {150, SDLK_UP, false},
    {152, SDLK_LEFT, true},   {170, SDLK_LEFT, false},
};
size_t nextKey = 0;

void PushEvent(SDLKey key, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.type = event.type;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

// Every virtual sleep: a state hash for each frame played (the level clock moved), the walk's keys
// while recording, and the prompt keys while a prompt waits (the screen faded in, no game recording).
void RecordHook(uint32_t)
{
    RecordRun &r = *run;
    if (demorecord)
        r.recorded = true;
    if (r.recorded && !demorecord)
        r.closed = true;
    if ((demorecord || demoplayback) && gamestate.leveltics != r.lastleveltics) {
        r.hashes.push_back(demotest::HashGameState());
        r.lastleveltics = gamestate.leveltics;
    }
    if (demorecord && playstate == ps_playing && r.walk) {
        while (nextKey < sizeof kWalk / sizeof kWalk[0] && kWalk[nextKey].attic <= gamestate.leveltics) {
            PushEvent(kWalk[nextKey].key, kWalk[nextKey].down);
            nextKey++;
        }
        if (gamestate.leveltics >= r.stopAt)
            playstate = ps_abort;
    }
    if (!screenfaded && !demorecord && !demoplayback)
        (r.closed ? r.numberPrompt : r.levelPrompt).Feed();
}

class DemoFiles : public ::testing::Test {
 protected:
    static void SetUpTestSuite() { playengine::StartEngine(320, 200); }
    static void TearDownTestSuite() { playengine::StopEngine(); }
    void SetUp() override
    {
        SDL_Event drain;
        while (SDL_PollEvent(&drain)) {
        }
        IN_ClearKeysDown();
        SetVirtualClock(true, 90000);
        nextKey = 0;
    }
    void TearDown() override
    {
        SetSleepHook(nullptr);
        run = nullptr;
        demorecord = demoplayback = false;
        IN_ClearKeysDown();
    }
    // Plays demo file `name` back and expects it to end completed with the recording's hash on
    // every frame.
    static void ExpectPlaybackMatches(const char *name, const RecordRun &recording)
    {
        RecordRun playback;
        std::string message;
        ASSERT_TRUE(PlayFile(name, playback, &message)) << message;
        EXPECT_EQ(playstate, ps_completed);
        ASSERT_EQ(playback.hashes.size(), recording.hashes.size());
        for (size_t i = 0; i < playback.hashes.size(); i++)
            ASSERT_EQ(playback.hashes[i], recording.hashes[i]) << name << ": first frame that differs: " << i;
    }
    // Plays a demo file with the hook taking a hash per frame; the last frame is hashed on return.
    static bool PlayFile(const char *name, RecordRun &r, std::string *message)
    {
        run = &r;
        gamestate.leveltics = 0;
        r.lastleveltics = 0;
        r.recorded = r.closed = true;  // no prompt is answered during playback
        char text[200] = "";
        SetSleepHook(RecordHook);
        const bool played = PlayDemoFile(name, text, sizeof text);
        SetSleepHook(nullptr);
        if (played && gamestate.leveltics != r.lastleveltics)
            r.hashes.push_back(demotest::HashGameState());
        run = nullptr;
        *message = text;
        return played;
    }
};

TEST_F(DemoFiles, RecordedDemoIsSavedAndPlaysBackFrameForFrame)
{
    RecordRun recording;
    recording.levelPrompt.TypeText("1\r");   // map 0: the corridor
    recording.numberPrompt.TypeText("7\r");  // DEMO7
    std::remove("DEMO7.bk6");
    run = &recording;
    gamestate.leveltics = 0;
    VL_FadeOut(0, 255, 0, 0, 0, 1);
    SetSleepHook(RecordHook);
    RecordDemo();
    SetSleepHook(nullptr);
    run = nullptr;
    ASSERT_TRUE(recording.closed);
    EXPECT_EQ(demobuffer, nullptr) << "the buffer is freed";
    EXPECT_EQ(gamestate.difficulty, gd_hardest);
    ASSERT_GT(recording.hashes.size(), 40u);

    // The file: map 0, the length of the whole file, a zero, whole frame records, one per frame played.
    const mkdata::Bytes file = mkdata::ReadFileBytes("DEMO7.bk6");
    ASSERT_GE(file.size(), 4u);
    EXPECT_EQ(file[0], 0);
    EXPECT_EQ(file[1] | (file[2] << 8), static_cast<int>(file.size()));
    EXPECT_EQ(file[3], 0);
    EXPECT_EQ((file.size() - 4) % 3, 0u);
    EXPECT_EQ((file.size() - 4) / 3, recording.hashes.size());
    EXPECT_GT(player->x >> 16, 4) << "the walk went through the door";

    ExpectPlaybackMatches("DEMO7.bk6", recording);
}

TEST_F(DemoFiles, AFullRecordingStopsByItselfAndPlaysBackToItsLastFrame)
{
    RecordRun recording;
    recording.walk = false;
    recording.numberPrompt.TypeText("8\r");
    run = &recording;
    NewGame(gd_hardest, 0);
    StartDemoRecord(0);
    startgame = false;
    SetupGameLevel();
    DrawPlayScreen();
    // Turning all the way, so every frame's control counts, the last one's too.
    PushEvent(SDLK_LEFT, true);
    SetSleepHook(RecordHook);
    PlayLoop();
    EXPECT_EQ(playstate, ps_completed);
    EXPECT_EQ(demoptr - demobuffer, DEMOHEADERBYTES + DEMOFRAMEBYTES * DEMOMAXFRAMES);
    VL_FadeOut(0, 255, 0, 0, 0, 1);
    FinishDemoRecord();
    SetSleepHook(nullptr);
    run = nullptr;
    PushEvent(SDLK_LEFT, false);
    IN_ProcessEvents();
    IN_ClearKeysDown();
    ASSERT_EQ(recording.hashes.size(), static_cast<size_t>(DEMOMAXFRAMES));
    EXPECT_EQ(gamestate.leveltics, 4 * DEMOMAXFRAMES);

    ExpectPlaybackMatches("DEMO8.bk6", recording);
}

TEST_F(DemoFiles, ACancelledNumberPromptSavesNothing)
{
    RecordRun recording;
    recording.levelPrompt.TypeText("3\r");
    recording.numberPrompt.Type(SDLK_ESCAPE);
    recording.stopAt = 20;
    for (char digit = '0'; digit <= '9'; digit++)
        std::remove((std::string("DEMO") + digit + ".bk6").c_str());
    run = &recording;
    gamestate.leveltics = 0;
    VL_FadeOut(0, 255, 0, 0, 0, 1);
    SetSleepHook(RecordHook);
    RecordDemo();
    SetSleepHook(nullptr);
    run = nullptr;
    EXPECT_TRUE(recording.closed);
    EXPECT_EQ(demobuffer, nullptr);
    EXPECT_EQ(gamestate.level, 2) << "level 3 of the prompt is map 2";
    for (char digit = '0'; digit <= '9'; digit++) {
        FILE *f = std::fopen((std::string("DEMO") + digit + ".bk6").c_str(), "rb");
        EXPECT_EQ(f, nullptr) << "DEMO" << digit << " was written";
        if (f)
            std::fclose(f);
    }
}

TEST_F(DemoFiles, LevelsOutsideTheRangeRecordNothing)
{
    for (const char *answer : {"0\r", "61\r", "\x1b"}) {
        RecordRun recording;
        recording.levelPrompt.TypeText(answer);
        run = &recording;
        gamestate.leveltics = 0;
        VL_FadeOut(0, 255, 0, 0, 0, 1);
        SetSleepHook(RecordHook);
        RecordDemo();
        SetSleepHook(nullptr);
        run = nullptr;
        EXPECT_FALSE(recording.recorded) << answer;
        EXPECT_FALSE(demorecord);
        EXPECT_EQ(demobuffer, nullptr);
    }
}

// A demo file image: map number, declared length, then `frames` records walking forward.
mkdata::Bytes DemoImage(int mapnum, int declared, int frames, int extra = 0)
{
    mkdata::Bytes d = {static_cast<uint8_t>(mapnum), static_cast<uint8_t>(declared & 0xFF),
                       static_cast<uint8_t>((declared >> 8) & 0xFF), 0};
    for (int f = 0; f < frames; f++) {
        d.push_back(0);
        d.push_back(0);
        d.push_back(static_cast<uint8_t>(-20));
    }
    for (int i = 0; i < extra; i++)
        d.push_back(0xFF);
    return d;
}

TEST_F(DemoFiles, DamagedDemoFilesAreRefusedOrEndWithTheirData)
{
    const struct {
        const char *what;
        mkdata::Bytes bytes;
        const char *refusal;  // part of the message, or null when the demo plays
        int frames;           // frames played when it plays
    } cases[] = {
        {"empty", {}, "too short for its header", 0},
        {"three bytes", {0, 3, 0}, "too short for its header", 0},
        {"map 200", DemoImage(200, 4 + 3 * 5, 5), "names map 200", 0},
        {"length 2", DemoImage(0, 2, 5), "shorter than its header", 0},
        {"length beyond the data", DemoImage(0, 4 + 3 * 500, 12), nullptr, 12},
        {"length ends inside a record", DemoImage(0, 4 + 3 * 6 + 2, 8), nullptr, 6},
        {"odd file, length to its end", DemoImage(0, 4 + 3 * 9 + 1, 9, 1), nullptr, 9},
        {"header only", DemoImage(0, 4, 0), nullptr, 1},
    };
    for (const auto &c : cases) {
        mkdata::WriteFileBytes("DEMO5.bk6", c.bytes);
        RecordRun playback;
        std::string message;
        const bool played = PlayFile("DEMO5.bk6", playback, &message);
        if (c.refusal) {
            EXPECT_FALSE(played) << c.what;
            EXPECT_NE(message.find("DEMO5.bk6"), std::string::npos) << c.what << ": " << message;
            EXPECT_NE(message.find(c.refusal), std::string::npos) << c.what << ": " << message;
            EXPECT_TRUE(playback.hashes.empty()) << c.what;
            EXPECT_FALSE(demoplayback);
        } else {
            ASSERT_TRUE(played) << c.what << ": " << message;
            EXPECT_EQ(playstate, ps_completed) << c.what;
            EXPECT_EQ(gamestate.leveltics, 4 * c.frames) << c.what;
            EXPECT_EQ(demoptr, nullptr);
        }
    }
    RecordRun none;
    std::string message;
    EXPECT_FALSE(PlayFile("DEMO9.bk6", none, &message));
    EXPECT_EQ(message, "Can't open DEMO9.bk6!");
}

// ---- Damaged built-in demos ----

class DamagedDemoChunks : public ::testing::Test {
 protected:
    static void TearDownTestSuite() { playengine::StopEngine(); }
    void SetUp() override
    {
        mkdata::DataSetFixture data(mkdata::DataSet::bk6);
        data.RemoveLevel(7);
        data.SetGraphicsChunk(STARTDEMOS + 0, DemoImage(7, 4 + 3 * 5, 5));       // a map the set lacks
        data.SetGraphicsChunk(STARTDEMOS + 1, DemoImage(1, 4 + 3 * 3000, 20));   // length beyond the chunk
        data.SetGraphicsChunk(STARTDEMOS + 2, mkdata::Bytes{2, 9});              // no whole header
        data.SetGraphicsChunk(STARTDEMOS + 3, std::nullopt);                     // absent
        demotest::StartEngineWith(data, 320, 200);
        const QuitHandler replaced = SetQuitHandler(QuitThrowingHandler);
        if (!handlerSet_)
            previous_ = replaced;
        handlerSet_ = true;
    }
    void TearDown() override
    {
        SetQuitHandler(previous_);
        demoplayback = false;
        playengine::StopEngine();
    }
    QuitHandler previous_ = nullptr;
    bool handlerSet_ = false;
};

TEST_F(DamagedDemoChunks, ALengthBeyondTheChunkEndsWithItsData)
{
    PlayDemo(1);
    EXPECT_EQ(playstate, ps_completed);
    EXPECT_EQ(gamestate.leveltics, 4 * 20);
    EXPECT_EQ(grsegs[STARTDEMOS + 1], nullptr) << "the chunk is freed";
    // An absent demo plays nothing.
    gamestate.leveltics = 0;
    PlayDemo(3);
    EXPECT_EQ(playstate, ps_completed);
    EXPECT_EQ(gamestate.leveltics, 0);
}

TEST_F(DamagedDemoChunks, UnplayableChunksEndTheProgramNamingTheFile)
{
    const struct {
        int demo;
        const char *message;
    } cases[] = {
        {0, "vgagraph.bk6 is damaged: built-in demo 0 (chunk 139): demo names map 7, which this data set does not have"},
        {2, "vgagraph.bk6 is damaged: built-in demo 2 (chunk 141): demo of 2 bytes is too short for its header"},
    };
    for (const auto &c : cases) {
        if (c.demo != cases[0].demo)
            SetUp();  // Quit shut the engine down
        try {
            PlayDemo(c.demo);
            ADD_FAILURE() << "demo " << c.demo << " was played";
        } catch (const QuitCalled &quit) {
            EXPECT_EQ(quit.exitCode, 1);
            EXPECT_EQ(quit.message, c.message);
        }
        EXPECT_FALSE(demoplayback);
    }
}

}  // namespace
