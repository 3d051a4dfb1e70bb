// The volumes: attenuation in the synthesizer's steps, music and effect channels told apart at the
// register writes (a recording synthesizer behind the interface), the mixer's channel volume, the keys
// taken before the game sees them, and the note that leaves the screen buffer as it was.
#include <gtest/gtest.h>

#include <SDL/SDL_mixer.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "extras/settings.h"
#include "extras/volumes.h"
#include "game/play_loop_engine.h"
#include "input/input_manager.h"
#include "sound/opl/opl_synth.h"
#include "video/display.h"
#include "world/view_geometry.h"

namespace {

std::vector<std::pair<int, int>> writes;
void RecordWrite(int, int reg, int value) { writes.emplace_back(reg, value); }

// The last value the synthesizer got for `reg`, or -1.
int LastWritten(int reg)
{
    for (size_t i = writes.size(); i-- > 0;)
        if (writes[i].first == reg)
            return writes[i].second;
    return -1;
}

class Volumes : public ::testing::Test {
 protected:
    void SetUp() override
    {
        SettingsReset();
        VolumesReset();
        writes.clear();
        oplsynth.write = RecordWrite;
    }
    void TearDown() override
    {
        VolumesReset();
        oplsynth = oplsynth_emulator;
        SettingsReset();
    }
};

TEST_F(Volumes, AttenuationInSynthesizerSteps)
{
    const int table[][2] = {{100, 0}, {90, 1}, {50, 8}, {25, 16}, {10, 27}, {1, 53}, {0, 63}};
    for (const auto &row : table)
        EXPECT_EQ(VolumeAttenuationSteps(row[0]), row[1]) << "volume " << row[0];
}

TEST_F(Volumes, MusicAndEffectChannelsAreToldApart)
{
    settings::music_volume.Change(50);  // 8 steps
    settings::effects_volume.Change(10);  // 27 steps
    VolumesApply();
    writes.clear();
    // Channel 0 (effects): carrier 0x43; channel 1 (music): modulator 0x41, carrier 0x44; channel 8:
    // carrier 0x55. The key-scaling bits (top two) are kept, the level stops at 63.
    oplsynth.write(0, 0x43, 0x45);
    oplsynth.write(0, 0x44, 0x85);
    oplsynth.write(0, 0x41, 0x10);
    oplsynth.write(0, 0x55, 0x3A);
    EXPECT_EQ(LastWritten(0x43), 0x45 + 27);
    EXPECT_EQ(LastWritten(0x44), 0x85 + 8);
    EXPECT_EQ(LastWritten(0x41), 0x10) << "a modulator in frequency modulation is not heard";
    EXPECT_EQ(LastWritten(0x55), 0x3F);
    // In additive connection the modulator is heard too: its level is given again at once.
    oplsynth.write(0, 0xC1, 0x01);
    EXPECT_EQ(LastWritten(0xC1), 0x01);
    EXPECT_EQ(LastWritten(0x41), 0x10 + 8);
    // Other registers pass as they are.
    oplsynth.write(0, 0xA1, 0x99);
    oplsynth.write(0, 0xB1, 0x31);
    EXPECT_EQ(LastWritten(0xA1), 0x99);
    EXPECT_EQ(LastWritten(0xB1), 0x31);

    // A change gives every level and key-on again from what the game wrote: music off keys its notes
    // off, the effects channel keeps playing.
    settings::music_volume.Change(0);
    settings::effects_volume.Change(100);
    oplsynth.write(0, 0xB0, 0x32);
    writes.clear();
    VolumesApply();
    EXPECT_EQ(LastWritten(0x43), 0x45);
    EXPECT_EQ(LastWritten(0x44), 0x85 | 0x3F);
    EXPECT_EQ(LastWritten(0xB1), 0x11);
    EXPECT_EQ(LastWritten(0xB0), 0x32);
}

// A held sine on `channel` at full level, written through the interface (and so through the hook).
void HoldNote(int channel)
{
    const int modulator = channel % 3 + 8 * (channel / 3), carrier = modulator + 3;
    const int writes[][2] = {{0x20 + modulator, 0x01}, {0x20 + carrier, 0x01}, {0x60 + modulator, 0xF0},
                             {0x60 + carrier, 0xF0},   {0x80 + modulator, 0x00}, {0x80 + carrier, 0x00},
                             {0xC0 + channel, 0x00},   {0x40 + modulator, 0x3F}, {0x40 + carrier, 0x00},
                             {0xA0 + channel, 0x44},   {0xB0 + channel, 0x32}};
    for (const auto &w : writes)
        oplsynth.write(0, w[0], w[1]);
}

// RMS in dB of half a second rendered by the synthesizer (after a tenth of a second to settle).
double RenderedDb()
{
    std::vector<int16_t> buffer(2 * 22050);
    oplsynth.update(0, buffer.data(), 4410);
    oplsynth.update(0, buffer.data(), 22050);
    double sum = 0;
    for (int i = 0; i < 22050; i++)
        sum += static_cast<double>(buffer[2 * i]) * buffer[2 * i];
    const double rms = std::sqrt(sum / 22050);
    return rms > 0 ? 20 * std::log10(rms / 32768) : -200;
}

TEST_F(Volumes, TheSynthesizerPlaysMusicAndEffectsAtTheirVolumes)
{
    oplsynth = oplsynth_emulator;
    ASSERT_EQ(oplsynth.init(1, 3579545, 44100), 0);
    oplsynth.write(0, 1, 0x20);
    VolumesApply();
    HoldNote(1);  // music
    const double music = RenderedDb();
    ASSERT_GT(music, -40);
    settings::music_volume.Change(50);
    VolumesApply();
    EXPECT_NEAR(RenderedDb(), music - 6, 0.75) << "half the amplitude";
    settings::music_volume.Change(0);
    VolumesApply();
    EXPECT_LT(RenderedDb(), -100) << "silent";
    // The effect channel follows the effects volume only.
    HoldNote(0);
    const double effect = RenderedDb();
    ASSERT_GT(effect, -40);
    settings::effects_volume.Change(25);
    VolumesApply();
    EXPECT_NEAR(RenderedDb(), effect - 12, 0.75);
    YM3812Shutdown();
}

TEST_F(Volumes, DefaultsLeaveTheSynthesizerAlone)
{
    VolumesStartup();
    EXPECT_EQ(oplsynth.write, RecordWrite) << "no hook with both volumes at 100 and the keys off";
    EXPECT_FALSE(VolumeKeyDown(EffectsVolumeDownKey)) << "the keys are off";
    EXPECT_EQ(settings::effects_volume.Value(), 100);
}

class VolumeKeys : public ::testing::Test {
 protected:
    static void SetUpTestSuite() { playengine::StartEngine(320, 200); }
    static void TearDownTestSuite() { playengine::StopEngine(); }
    void SetUp() override
    {
        SettingsReset();
        VolumesReset();
        IN_ClearKeysDown();
        SetVirtualClock(true, 40000);
    }
    void TearDown() override
    {
        VolumesReset();
        SettingsReset();
        IN_ClearKeysDown();
        Mix_Volume(-1, MIX_MAX_VOLUME);
    }
    // Puts a key press on SDL's queue.
    static void PushKeyDown(SDLKey key)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key;
        SDL_PushEvent(&event);
    }
    static void Press(SDLKey key)
    {
        PushKeyDown(key);
        IN_ProcessEvents();
    }
    static std::vector<uint8_t> Buffer()
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(bufferPitch) * screenHeight);
        uint8_t *p = VL_LockSurface(screenBuffer);
        std::copy(p, p + pixels.size(), pixels.begin());
        VL_UnlockSurface(screenBuffer);
        return pixels;
    }
};

// Display pixels in the rectangle whose colour is not that of the screen buffer's pixel under them
// (what the present step drew over the frame).
size_t OverlayPixels(unsigned left, unsigned top, unsigned width, unsigned height)
{
    SDL_Surface *display = SDL_GetVideoSurface();
    if (!display)
        return 0;
    const uint8_t *buffer = VL_LockSurface(screenBuffer);
    SDL_LockSurface(display);
    size_t differ = 0;
    const int bytes = display->format->BytesPerPixel;
    for (unsigned y = top; y < top + height && y < screenHeight; y++)
        for (unsigned x = left; x < left + width && x < screenWidth; x++) {
            Uint32 pixel = 0;
            std::memcpy(&pixel, static_cast<uint8_t *>(display->pixels) + y * display->pitch + x * bytes,
                        static_cast<size_t>(bytes));
            Uint8 r, g, b;
            SDL_GetRGB(pixel, display->format, &r, &g, &b);
            const SDL_Color &c = screenBuffer->format->palette->colors[buffer[y * bufferPitch + x]];
            differ += (c.r != r || c.g != g || c.b != b);
        }
    SDL_UnlockSurface(display);
    VL_UnlockSurface(screenBuffer);
    return differ;
}

TEST_F(VolumeKeys, StepByTenAreTakenAndShowANote)
{
    settings::volume_keys.Change(true);
    VolumesStartup();
    const int mixvolume = Mix_QuerySpec(nullptr, nullptr, nullptr) ? -1 : 0;
    Press(EffectsVolumeDownKey);
    EXPECT_EQ(settings::effects_volume.Value(), 90);
    EXPECT_EQ(LastScan, 0) << "the key is not seen by the game";
    EXPECT_EQ(Keyboard[EffectsVolumeDownKey], 0);
    if (mixvolume < 0) {
        EXPECT_EQ(Mix_Volume(-1, -1), 90 * MIX_MAX_VOLUME / 100);
    }
    for (int i = 0; i < 12; i++)
        Press(MusicVolumeDownKey);
    EXPECT_EQ(settings::music_volume.Value(), 0) << "stops at 0";
    Press(MusicVolumeUpKey);
    Press(EffectsVolumeUpKey);
    Press(EffectsVolumeUpKey);
    EXPECT_EQ(settings::music_volume.Value(), 10);
    EXPECT_EQ(settings::effects_volume.Value(), 100) << "stops at 100";

    // The note is drawn for the copy to the display only: the buffer is the game's again afterwards,
    // and the display shows the note where the buffer does not have it.
    const std::vector<uint8_t> before = Buffer();
    VH_UpdateScreen();
    EXPECT_EQ(Buffer(), before);
    SDL_Surface *screen = SDL_GetVideoSurface();
    ASSERT_NE(screen, nullptr);
    SDL_LockSurface(screen);
    size_t differ = 0;
    const int bytes = screen->format->BytesPerPixel;
    for (unsigned y = 0; y < screenHeight; y++)
        for (unsigned x = 0; x < screenWidth; x++) {
            Uint32 pixel = 0;
            std::memcpy(&pixel, static_cast<uint8_t *>(screen->pixels) + y * screen->pitch + x * bytes, static_cast<size_t>(bytes));
            Uint8 r, g, b;
            SDL_GetRGB(pixel, screen->format, &r, &g, &b);
            const SDL_Color &c = screenBuffer->format->palette->colors[before[y * bufferPitch + x]];
            differ += (c.r != r || c.g != g || c.b != b);
        }
    SDL_UnlockSurface(screen);
    EXPECT_GT(differ, 50u) << "the note is on the display";

    // After two seconds the note is gone.
    SleepMilliseconds(2100);
    VH_UpdateScreen();
    EXPECT_EQ(Buffer(), before);
}

// The second set, for keyboards without a keypad: each key named in tarnvale.ini steps its volume and
// is taken; a key set to none, or one named on no setting, is left to the game; with volume_keys off
// none of them is taken.
TEST_F(VolumeKeys, TheSecondSetStepsAsTheKeypadDoesAndCanBeMoved)
{
    struct Row {
        const char *what;
        SDLKey key;
        bool on;
        int music, effects;  // after one press from 50 / 50
        bool taken;
    };
    const Row rows[] = {
        {"[ music down", SDLK_LEFTBRACKET, true, 40, 50, true},
        {"] music up", SDLK_RIGHTBRACKET, true, 60, 50, true},
        {"- effects down", SDLK_MINUS, true, 50, 40, true},
        {"= effects up", SDLK_EQUALS, true, 50, 60, true},
        {"keypad / still", SDLK_KP_DIVIDE, true, 40, 50, true},
        {"a key of no setting", SDLK_SEMICOLON, true, 50, 50, false},
        {"volume_keys off", SDLK_LEFTBRACKET, false, 50, 50, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        SettingsReset();
        settings::volume_keys.Change(row.on);
        settings::music_volume.Change(50);
        settings::effects_volume.Change(50);
        IN_ClearKeysDown();
        Press(row.key);
        EXPECT_EQ(settings::music_volume.Value(), row.music);
        EXPECT_EQ(settings::effects_volume.Value(), row.effects);
        EXPECT_EQ(LastScan != 0, !row.taken) << "the game sees the key only when it is not taken";
    }
    // Moved: music down on ';', and '[' given back to the game.
    SettingsReset();
    settings::volume_keys.Change(true);
    settings::music_volume.Change(50);
    settings::music_down_key.Change(vk_semicolon);
    IN_ClearKeysDown();
    Press(SDLK_SEMICOLON);
    EXPECT_EQ(settings::music_volume.Value(), 40);
    Press(SDLK_LEFTBRACKET);
    EXPECT_EQ(settings::music_volume.Value(), 40);
    EXPECT_NE(LastScan, 0);
    // None: no second key at all.
    settings::effects_down_key.Change(vk_none);
    settings::effects_volume.Change(50);
    Press(SDLK_MINUS);
    EXPECT_EQ(settings::effects_volume.Value(), 50);
    EXPECT_EQ(VolumeKeySym(vk_none), SDLK_UNKNOWN);
}

// The key is read inside an event poll, which may come in the middle of a fizzle fade (that shows the
// buffer a few pixels at a time) or between a view and its present: the key presents nothing itself.
// A screen that waits for input (a menu reading the controls, a wait for a key) shows the note at once
// and takes it down when its time is up, though the screen presents nothing else meanwhile.
TEST_F(VolumeKeys, TheKeyPresentsNothingAndAWaitingScreenShowsTheNoteOnTime)
{
    settings::volume_keys.Change(true);
    VolumesStartup();
    VH_UpdateScreen();
    ASSERT_EQ(OverlayPixels(0, 0, screenWidth, screenHeight), 0u);
    Press(MusicVolumeDownKey);
    EXPECT_EQ(settings::music_volume.Value(), 90);
    EXPECT_EQ(OverlayPixels(0, 0, screenWidth, screenHeight), 0u) << "the poll presented the screen";
    // A screen that presents on its own (play, a fade, the fizzle fade's batches) shows the note with
    // its next picture: a poll right after a present presents nothing.
    IN_ProcessEvents();
    EXPECT_EQ(OverlayPixels(0, 0, screenWidth, screenHeight), 0u) << "a poll between two presents presented";

    // A menu's loop that has presented nothing for a while shows it at its next poll.
    SleepMilliseconds(VolumeNoteIdleTics * 1000 / 70 + 15);
    CursorInfo ci;
    IN_ReadControl(0, &ci);
    EXPECT_GT(OverlayPixels(0, 0, screenWidth, screenHeight), 50u) << "the menu shows no note";
    SleepMilliseconds(2100);
    EXPECT_FALSE(IN_UserInput(1));  // a timed wait for a key, none pressed
    EXPECT_EQ(OverlayPixels(0, 0, screenWidth, screenHeight), 0u) << "the note stays after its time";

    // A wait for a key (the pause, a message) in which the key is pressed: the wait's own polls show
    // the note once the screen has stood still for the idle time.
    SleepMilliseconds(VolumeNoteIdleTics * 1000 / 70 + 15);
    PushKeyDown(EffectsVolumeDownKey);
    IN_WaitAndProcessEvents();
    EXPECT_EQ(settings::effects_volume.Value(), 90);
    EXPECT_GT(OverlayPixels(0, 0, screenWidth, screenHeight), 50u) << "the wait shows no note";
}

// With --resf 16000 200 the scale is 1 and the view is centred far past the 320th column: the note
// is still drawn at the top of the view.
class VolumeNoteOnAWideScreen : public VolumeKeys {
 protected:
    static void SetUpTestSuite()
    {
        playengine::StopEngine();
        playengine::StartEngine(16000, 200);
    }
    static void TearDownTestSuite() { playengine::StopEngine(); }
};

TEST_F(VolumeNoteOnAWideScreen, TheNoteIsDrawnAtTheTopOfTheView)
{
    ASSERT_EQ(scaleFactor, 1u);
    ASSERT_GT(viewscreenx, 320u);
    settings::volume_keys.Change(true);
    VolumesStartup();
    Press(EffectsVolumeUpKey);
    VH_UpdateScreen();
    const size_t inview = OverlayPixels(viewscreenx, viewscreeny, static_cast<unsigned>(viewwidth), 16);
    EXPECT_GT(inview, 50u) << "no note at the view's top, at " << viewscreenx << ", " << viewscreeny;
    EXPECT_EQ(OverlayPixels(0, 0, screenWidth, screenHeight), inview) << "drawn outside the view's top";
}

// ---- The hook and the mixer's thread ----

// The synthesizer behind the interface while the mixer runs: the last value of every register and
// the writes the mixer's callback made. Only touched under the audio lock (the callback holds it).
uint8_t synthregister[256];
std::atomic<int> callbackwrites{0};
void KeepRegister(int, int reg, int value)
{
    if (reg >= 0 && reg <= 0xFF)
        synthregister[reg] = static_cast<uint8_t>(value);
}

// The mixer's music hook: the effects carrier and a music carrier written as the game writes them,
// on every buffer the device asks for.
void WriteLevelsOnTheMixerThread(void *, Uint8 *stream, int length)
{
    std::memset(stream, 0, static_cast<size_t>(length));
    oplsynth.write(0, 0x43, 0x05);
    oplsynth.write(0, 0x44, 0x85);
    callbackwrites++;
}

// The volume keys step the volumes, and the hook is taken out and put in again, while the mixer's
// thread keeps writing registers through the interface: every write the callback makes goes through
// a whole hook or none, and the levels in force at the end are those of the volumes set.
TEST(VolumeHookWithTheMixerRunning, StepsAndSwapsWhileTheCallbackWrites)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0);
    if (Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 256) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        GTEST_SKIP() << "no audio device: " << Mix_GetError();
    }
    SettingsReset();
    VolumesReset();
    std::memset(synthregister, 0, sizeof synthregister);
    SDL_LockAudio();
    oplsynth.write = KeepRegister;
    SDL_UnlockAudio();
    settings::volume_keys.Change(true);
    Mix_HookMusic(WriteLevelsOnTheMixerThread, nullptr);

    const int start = callbackwrites.load();
    int presses = 0;
    // Until the callback has run many times among the presses (the dummy device calls it on its own
    // thread every 12 ms or so); the bound only keeps a device that stopped from holding the test.
    const Uint32 giveup = SDL_GetTicks() + 60000;
    for (int round = 0; (callbackwrites.load() - start < 20 || presses < 400) && SDL_GetTicks() < giveup; round++) {
        const SDLKey key = round % 4 == 0 ? EffectsVolumeDownKey
                           : round % 4 == 1 ? MusicVolumeUpKey
                           : round % 4 == 2 ? MusicVolumeDownKey
                                            : EffectsVolumeUpKey;
        EXPECT_TRUE(VolumeKeyDown(key));
        presses++;
        if (round % 16 == 15) {
            VolumesReset();  // the hook out ...
            VolumesApply();  // ... and in again
        }
        if (round % 64 == 0)
            SDL_Delay(1);
    }
    EXPECT_GE(callbackwrites.load() - start, 20) << "the mixer ran among the presses";
    // End at known volumes and let the callback write again through the hook.
    settings::music_volume.Change(50);
    settings::effects_volume.Change(10);
    VolumesApply();
    const int before = callbackwrites.load();
    for (int wait = 0; wait < 2000 && callbackwrites.load() - before < 3; wait++)
        SDL_Delay(1);
    ASSERT_GE(callbackwrites.load() - before, 3);
    Mix_HookMusic(nullptr, nullptr);
    SDL_LockAudio();
    const int effects = synthregister[0x43], music = synthregister[0x44];
    SDL_UnlockAudio();
    EXPECT_EQ(effects, 0x05 + VolumeAttenuationSteps(10));
    EXPECT_EQ(music, 0x85 + VolumeAttenuationSteps(50));

    VolumesReset();
    SDL_LockAudio();
    oplsynth = oplsynth_emulator;
    SDL_UnlockAudio();
    SettingsReset();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
