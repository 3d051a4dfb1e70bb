// A minute of play with every thread the game runs: the mixer's thread (SDL's dummy audio driver
// runs it as a sound card's would: the music hook, the effect steps and the channel-finished
// notification), four render threads and smooth motion, with the volume keys stepping the volumes
// on the way. The game runs on virtual time, the mixer in real time beside it. In the
// ThreadSanitizer build (TARNVALE_TSAN) this is the run that must end with no report; in every
// build it checks that the minute was played with sound.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <cstdint>

#include "extras/settings.h"
#include "extras/volumes.h"
#include "play_loop_engine.h"
#include "play_loop_world.h"
#include "player/status_bar.h"
#include "sound/adlib_music.h"
#include "sound/sound_manager.h"

namespace {

constexpr int32_t kMinuteTics = 60 * 70;
// Under ThreadSanitizer each tic of the minute also takes a third of its real time, so the sounds the
// mixer's thread plays run out (and their channels end) on that thread as they would in play;
// elsewhere the minute runs as fast as it can.
#if defined(__SANITIZE_THREAD__)
constexpr int kRealMicrosecondsPerTic = 1000000 / 70 / 3;
#else
constexpr int kRealMicrosecondsPerTic = 0;
#endif

// One key change of the script, repeated every `period` tics from `offset` on.
struct RepeatedKey {
    int32_t period, offset;
    SDLKey key;
    bool down;
};

// Walk, turn left and right in turn, fire and use, and step the volumes: the music down three
// times and up once in every 16 s, the effects down once and up twice (never above 100).
const RepeatedKey kPlayScript[] = {
    {280, 0, SDLK_UP, true},        {280, 200, SDLK_UP, false},
    {280, 200, SDLK_LEFT, true},    {280, 230, SDLK_LEFT, false},
    {560, 230, SDLK_RIGHT, true},   {560, 290, SDLK_RIGHT, false},
    {35, 0, SDLK_LCTRL, true},      {35, 10, SDLK_LCTRL, false},
    {70, 20, SDLK_SPACE, true},     {70, 24, SDLK_SPACE, false},
    {1120, 100, MusicVolumeDownKey, true},   {1120, 104, MusicVolumeDownKey, false},
    {1120, 400, MusicVolumeDownKey, true},   {1120, 404, MusicVolumeDownKey, false},
    {1120, 700, MusicVolumeDownKey, true},   {1120, 704, MusicVolumeDownKey, false},
    {1120, 1000, MusicVolumeUpKey, true},    {1120, 1004, MusicVolumeUpKey, false},
    {1120, 250, EffectsVolumeDownKey, true}, {1120, 254, EffectsVolumeDownKey, false},
    {1120, 550, EffectsVolumeUpKey, true},   {1120, 554, EffectsVolumeUpKey, false},
    {1120, 850, EffectsVolumeUpKey, true},   {1120, 854, EffectsVolumeUpKey, false},
};

// What the sleep hook keeps between frames.
struct MinuteRun {
    int32_t playedTics = 0;      // tics of the levels played before the current one
    int32_t lastleveltics = -1;  // the level clock at the last look
    int soundsAsked = 0;
};
MinuteRun *currentRun = nullptr;

using playtest::PushKey;

// Runs at every virtual sleep: once a frame has moved the level clock, the keys due in the tics it
// covered are pressed or released, the player is kept armed, and the minute is ended when it is up.
void MinuteHook(uint32_t)
{
    MinuteRun &run = *currentRun;
    const int32_t now = gamestate.leveltics;
    if (now == run.lastleveltics)
        return;
    for (int32_t tic = run.lastleveltics + 1; tic <= now; tic++) {
        const int32_t t = run.playedTics + tic;
        for (const RepeatedKey &k : kPlayScript)
            if (t % k.period == k.offset)
                PushKey(k.key, k.down);
    }
    // The second half of the minute without digitized sound: every sound is then an effect on the
    // synthesizer, started by priority against the one the hook is stepping.
    if (run.playedTics + now >= kMinuteTics / 2 && DigiMode != sds_Off)
        SD_SetDigiDevice(sds_Off);
    if (kRealMicrosecondsPerTic > 0)
        SDL_Delay(static_cast<uint32_t>((now - run.lastleveltics) * kRealMicrosecondsPerTic / 1000));
    run.lastleveltics = now;
    gamestate.ammo = 99;
    if (run.playedTics + now >= kMinuteTics)
        playstate = ps_abort;
}

// Where the music stands, in words from the start of its commands.
int MusicWords()
{
    SDL_LockAudio();
    const int words = sqHack ? static_cast<int>((sqHackPtr - sqHack) / 2) : 0;
    SDL_UnlockAudio();
    return words;
}

int *soundCounter = nullptr;
void CountSound(int)
{
    ++*soundCounter;
}

TEST(ThreadsInPlay, AMinuteWithTheMixerRenderThreadsSmoothMotionAndVolumeKeys)
{
    playengine::StartEngine(320, 200, false);
    ASSERT_TRUE(SD_Started) << "the dummy audio device opened";
    ASSERT_EQ(MusicMode, smm_AdLib);
    SDL_PauseAudio(0);  // the mixer's thread runs
    SettingChange(set_render_threads, 4);
    SettingChange(set_smooth, 1);
    SettingChange(set_max_fps, 144);
    SettingChange(set_volume_keys, 1);
    VolumesApply();

    MinuteRun run;
    currentRun = &run;
    soundCounter = &run.soundsAsked;
    const SoundRequestObserver previousObserver = SD_SetRequestObserver(CountSound);
    SetVirtualClock(true, 200000);
    SetSleepHook(MinuteHook);
    godmode = 1;
    for (int levels = 0; run.playedTics < kMinuteTics && levels < 20; levels++) {
        playengine::StartLevel(0);
        if (screenfaded)
            VL_FadeIn(0, 255, gamepal, 1);
        run.lastleveltics = gamestate.leveltics - 1;
        StartMusic();
        PlayLoop();
        run.playedTics += gamestate.leveltics;
        StopMusic();
        SD_StopSound();
    }
    SetSleepHook(nullptr);
    SD_SetRequestObserver(previousObserver);
    godmode = 0;
    currentRun = nullptr;
    soundCounter = nullptr;

    EXPECT_GE(run.playedTics, kMinuteTics);
    EXPECT_GT(run.soundsAsked, 100) << "the shots and doors asked for sounds";
    EXPECT_LT(SettingValue(set_music_volume), 100) << "the music volume keys were taken";
    EXPECT_EQ(SettingValue(set_effects_volume), 100) << "the effects went down and back up";
    // The hook runs on the mixer's thread: the main thread never calls it here, yet the music moves
    // on in real time.
    StartMusic();
    for (int waited = 0; waited < 5000 && MusicWords() == 0; waited += 10)
        SDL_Delay(10);
    EXPECT_GT(MusicWords(), 0) << "the music hook did not run on the mixer's thread";
    StopMusic();

    SettingsReset();
    VolumesApply();
    playengine::StopEngine();
}

}  // namespace
