// Demo recording and playback sessions, and the demo format's checks.
#include "game/demos.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/cache.h"
#include "data/graphics_file.h"
#include "data/map_file.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "game/game_state.h"
#include "game/level_setup.h"
#include "game/play_loop.h"
#include "player/status_bar.h"
#include "sound/digitized_sound.h"
#include "video/display.h"
#include "video/fonts.h"
#include "video/line_input.h"
#include "video/text_windows.h"
#include "world/raycast.h"

static_assert(DEMOBUFFERSIZE == 8192, "the recording buffer is 8192 bytes");
static_assert(DEMOMAXFRAMES == 2727, "a full recording holds 2727 frames");

static const int DEMONAMEDIGIT = 4;  // position of the "?" in demoname ("DEMO?.")

static void FadeOutScreen()
{
    VL_FadeOut(0, 255, 0, 0, 0, 30);
}

static void FadeInScreen()
{
    VL_FadeIn(0, 255, gamepal, 30);
}

const char *CheckDemo(const uint8_t *demo, size_t size, int *mapnum, int32_t *length)
{
    static char message[96];
    if (demo == nullptr || size < static_cast<size_t>(DEMOHEADERBYTES))
    {
        std::snprintf(message, sizeof message, "demo of %zu bytes is too short for its header", size);
        return message;
    }
    const int map = demo[0];
    // GUARD: a map number the data set has no map for would end the program in the level set-up.
    if (map >= NUMMAPS || !mapheaderseg[map])
    {
        std::snprintf(message, sizeof message, "demo names map %i, which this data set does not have", map);
        return message;
    }
    int32_t declared = demo[1] | (demo[2] << 8);
    if (declared < DEMOHEADERBYTES)
    {
        std::snprintf(message, sizeof message, "demo length %i is shorter than its header", declared);
        return message;
    }
    // GUARD: a length beyond the data ends the demo where the data ends, and a partial record at the
    // end is not played: playback never reads past the demo.
    if (static_cast<size_t>(declared) > size)
        declared = static_cast<int32_t>(size);
    declared -= (declared - DEMOHEADERBYTES) % DEMOFRAMEBYTES;
    *mapnum = map;
    *length = declared;
    return nullptr;
}

// Plays a checked demo (map number and usable length from CheckDemo) through the play loop.
static void PlayDemoImage(const uint8_t *demo, int mapnum, int32_t length)
{
    NewGame(gd_easy, 0);
    // With episode 0 the level set-up loads exactly the recorded map.
    gamestate.level = static_cast<int16_t>(mapnum);
    gamestate.difficulty = gd_hardest;
    demoptr = const_cast<uint8_t *>(demo) + DEMOHEADERBYTES;
    lastdemoptr = const_cast<uint8_t *>(demo) + length;

    FadeOutScreen();
    fontcolor = 0;
    backcolor = 15;
    DrawPlayScreen();
    startgame = false;
    demoplayback = true;
    SetupGameLevel();
    StartMusic();

    PlayLoop();

    demoplayback = false;
    demoptr = lastdemoptr = nullptr;
    StopMusic();
    SD_StopDigitized();
}

void PlayDemo(int demonumber)
{
    // GUARD: only the four built-in demos exist; any other number plays nothing.
    if (demonumber < 0 || demonumber >= NUMDEMOS)
    {
        playstate = ps_completed;
        return;
    }
    const int chunk = STARTDEMOS + demonumber;
    CA_CacheGrChunk(chunk);
    // An absent demo chunk plays nothing.
    if (!grsegs[chunk])
    {
        playstate = ps_completed;
        return;
    }
    // The expanded size of the chunk bounds every read of the demo.
    CAL_GetGrChunkLength(chunk);
    int mapnum = 0;
    int32_t length = 0;
    const char *problem = CheckDemo(grsegs[chunk], static_cast<size_t>(chunkexplen), &mapnum, &length);
    if (problem)
    {
        CA_UnCacheGrChunk(chunk);
        Quit("vgagraph.%s is damaged: built-in demo %i (chunk %i): %s", graphext, demonumber, chunk, problem);
    }
    PlayDemoImage(grsegs[chunk], mapnum, length);
    CA_UnCacheGrChunk(chunk);
}

bool PlayDemoFile(const char *filename, char *message, size_t messagesize)
{
    void *data = nullptr;
    int32_t size = 0;
    if (!CA_LoadFile(filename, &data, &size))
    {
        // An empty file reads as nothing at all; it is there, but holds no demo.
        FILE *file = std::fopen(filename, "rb");
        if (file)
        {
            std::fclose(file);
            std::snprintf(message, messagesize, "%s is damaged: %s", filename, CheckDemo(nullptr, 0, nullptr, nullptr));
        }
        else
            std::snprintf(message, messagesize, "Can't open %s!", filename);
        return false;
    }
    int mapnum = 0;
    int32_t length = 0;
    const char *problem = CheckDemo(static_cast<const uint8_t *>(data), static_cast<size_t>(size), &mapnum, &length);
    if (problem)
    {
        std::snprintf(message, messagesize, "%s is damaged: %s", filename, problem);
        free(data);
        return false;
    }
    PlayDemoImage(static_cast<const uint8_t *>(data), mapnum, length);
    free(data);
    if (messagesize > 0)
        message[0] = '\0';
    return true;
}

void StartDemoRecord(int levelnumber)
{
    // GUARD: a recording left open is dropped rather than leaked.
    free(demobuffer);
    demobuffer = static_cast<uint8_t *>(CA_ALLOCATE(DEMOBUFFERSIZE));
    std::memset(demobuffer, 0, DEMOBUFFERSIZE);
    demoptr = demobuffer;
    lastdemoptr = demobuffer + DEMOBUFFERSIZE;
    *demoptr = static_cast<uint8_t>(levelnumber);
    demoptr += DEMOHEADERBYTES;  // the length is filled in when the recording is finished
    demorecord = true;
}

void FinishDemoRecord()
{
    demorecord = false;
    // GUARD: nothing was recorded (no buffer open): there is nothing to save.
    if (!demobuffer || !demoptr)
        return;
    const int32_t length = static_cast<int32_t>(demoptr - demobuffer);
    demobuffer[1] = static_cast<uint8_t>(length & 0xFF);
    demobuffer[2] = static_cast<uint8_t>((length >> 8) & 0xFF);
    demobuffer[3] = 0;

    FadeInScreen();
    CenterWindow(24, 3);
    PrintY = static_cast<uint16_t>(PrintY + 6);
    fontnumber = 0;
    fontcolor = 0;
    backcolor = 15;
    US_Print(" Demo szama (0-9):  ");
    VH_UpdateScreen();

    char answer[2] = {0, 0};
    if (US_LineInput(px, py, answer, nullptr, true, 1, 0))
    {
        // QUIRK: the answer is read with atoi, so an empty or non-digit answer that is accepted saves
        // the demo as number 0.
        const int number = std::atoi(answer);
        if (number >= 0 && number <= 9)
        {
            demoname[DEMONAMEDIGIT] = static_cast<char>('0' + number);
            CA_WriteFile(demoname, demobuffer, length);
        }
    }

    free(demobuffer);
    demobuffer = nullptr;
    demoptr = lastdemoptr = nullptr;
}

void RecordDemo()
{
    CenterWindow(26, 3);
    PrintY = static_cast<uint16_t>(PrintY + 6);
    CA_CacheGrChunk(STARTFONT);
    fontnumber = 0;
    fontcolor = 0;
    backcolor = 15;
    US_Print("  Melyik lesz demo(1-60): ");
    VH_UpdateScreen();
    FadeInScreen();

    char answer[3] = {0, 0, 0};
    if (!US_LineInput(px, py, answer, nullptr, true, 2, 0))
        return;
    const int levelnumber = std::atoi(answer) - 1;
    if (levelnumber >= NUMMAPS || levelnumber < 0)
        return;
    // GUARD: a level the data set does not have (a smaller set than six episodes) is refused like one
    // out of range; the level set-up would otherwise end the program.
    if (!mapheaderseg[levelnumber])
        return;

    FadeOutScreen();
    NewGame(gd_hardest, levelnumber / 10);
    gamestate.level = static_cast<int16_t>(levelnumber % 10);
    StartDemoRecord(levelnumber);
    DrawPlayScreen();
    FadeInScreen();
    startgame = false;
    demorecord = true;
    SetupGameLevel();
    StartMusic();
    if (usedoublebuffering)
        VH_UpdateScreen();
    fizzlein = true;

    PlayLoop();

    demoplayback = false;
    StopMusic();
    FadeOutScreen();
    SD_StopDigitized();
    FinishDemoRecord();
}
