// The program's spine: entry, data-set detection, the managers' start in order, sign-on, shut-down.
#include "frame/startup.h"

#include <sys/stat.h>
#include <sys/types.h>

#ifndef _WIN32
#include <signal.h>
#endif
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL/SDL.h>

#include "data/cache.h"
#include "data/graphics_file.h"
#include "data/page_file.h"
#include "extras/lifecycle.h"
#include "frame/command_line.h"
#include "frame/config_file.h"
#include "frame/quit.h"
#include "frame/title_loop.h"
#include "game/play_loop.h"
#include "input/input_manager.h"
#include "menu/intro_screen.h"
#include "menu/jukebox.h"
#include "menu/load_save.h"
#include "menu/new_game.h"
#include "sound/digitized_sound.h"
#include "sound/sound_manager.h"
#include "video/display.h"
#include "video/drawing.h"
#include "video/fizzle_fade.h"
#include "video/fonts.h"
#include "video/latches.h"
#include "video/pictures.h"
#include "video/random_table.h"
#include "video/text_windows.h"
#include "world/view_geometry.h"

char extension[5] = "";
char graphext[5] = "";
char audioext[5] = "";
int numEpisodesMissing = 0;
int EpisodeSelect[6] = {1, 0, 0, 0, 0, 0};

char configname[16] = "config.";
char SaveName[13] = "savegam?.";
char demoname[13] = "DEMO?.";
char helpfilename[13] = "HELPART.";
char endfilename[13] = "ENDART1.";

bool jukeboxran = false;

// The letter that starts the music player when held at start-up: Z, for zene.
static const ScanCode jukeboxKey = SDLK_z;

void ResetEpisodes()
{
    extension[0] = graphext[0] = audioext[0] = 0;
    numEpisodesMissing = 0;
    static const int selectAtLoad[6] = {1, 0, 0, 0, 0, 0};
    memcpy(EpisodeSelect, selectAtLoad, sizeof EpisodeSelect);
    for (int i = 1; i < 6; i++)
        NewEitems[2 * i].active = 3;
    strcpy(configname, "config.");
    strcpy(SaveName, "savegam?.");
    strcpy(demoname, "DEMO?.");
    strcpy(helpfilename, "HELPART.");
    strcpy(endfilename, "ENDART1.");
    jukeboxran = false;
}

static bool FileExists(const char *name)
{
    struct stat info;
    return stat(name, &info) == 0;
}

// Appends the extension to one of the file-name buffers, keeping within its size.
static void AppendExtension(char *name, size_t size)
{
    size_t used = strlen(name);
    snprintf(name + used, size - used, "%s", extension);
}

void CheckForEpisodes()
{
    if (configdir[0])
    {
        struct stat info;
        if (stat(configdir, &info) != 0 && mkdir(configdir, 0755) != 0)
            Quit("The configuration directory \"%s\" could not be created.", configdir);
    }

    // Which page file exists decides the data set: how many episodes it has and every file's
    // extension.
    if (FileExists("vswap.bk6"))
    {
        strcpy(extension, "bk6");
        for (int i = 1; i < 6; i++)
        {
            EpisodeSelect[i] = 1;
            NewEitems[2 * i].active = 1;
        }
        numEpisodesMissing = 0;
    }
    else if (FileExists("vswap.bk3"))
    {
        strcpy(extension, "bk3");
        numEpisodesMissing = 3;
        for (int i = 1; i < 3; i++)
        {
            EpisodeSelect[i] = 1;
            NewEitems[2 * i].active = 1;
        }
    }
    else if (FileExists("vswap.bk1"))
    {
        strcpy(extension, "bk1");
        numEpisodesMissing = 5;
    }
    else
        Quit("NO BRACKMOOR 3-D DATA FILES to be found!");

    strcpy(graphext, extension);
    strcpy(audioext, extension);
    AppendExtension(configname, sizeof configname);
    AppendExtension(SaveName, sizeof SaveName);
    AppendExtension(demoname, sizeof demoname);
    AppendExtension(helpfilename, sizeof helpfilename);
    AppendExtension(endfilename, sizeof endfilename);
}

void SignonScreen()
{
    VL_SetVGAPlaneMode();

    // The picture is kept linear; the screen routines take the four-plane layout, made on a copy.
    static uint8_t planar[signonWidth * signonHeight];
    memcpy(planar, signon, sizeof planar);
    VL_MungePic(planar, signonWidth, signonHeight);
    VL_MemToScreen(planar, signonWidth, signonHeight, 0, 0);
}

void FinishSignon()
{
    // QUIRK: the bar is 300 wide, not 320: the right end of the strip is left as the picture has
    // it (our picture keeps that end in the strip colour, so nothing shows).
    uint8_t stripColour = VL_GetPixel(0, 0);
    VL_Bar(0, 189, 300, 11, stripColour);
    WindowX = 0;
    WindowW = 320;
    PrintY = 190;
    fontcolor = 14;
    backcolor = 4;
    US_CPrint("Nyomj egy gombot");
    VH_UpdateScreen();

    if (!param_nowait)
        IN_Ack();

    VL_Bar(0, 189, 300, 11, stripColour);
    PrintY = 190;
    fontcolor = 10;
    backcolor = 4;
    US_CPrint("Betoltes...");
    VH_UpdateScreen();

    fontcolor = 0;
    backcolor = 15;
}

void ShutdownId()
{
    US_Shutdown();
    SD_Shutdown();
    PM_Shutdown();
    IN_Shutdown();
    VL_Shutdown();
    CA_Shutdown();
}

void InitGame()
{
#ifdef _WIN32
    putenv((char *)"SDL_VIDEODRIVER=directx");
#endif

#ifndef _WIN32
    // SDL turns SIGINT into a close request only when the signal is at its default action. A shell
    // script that puts the game in the background hands it SIGINT ignored, and an interrupt then did
    // nothing at all; the game is a window of its own, so it takes the signal back.
    struct sigaction interrupt;
    if (sigaction(SIGINT, nullptr, &interrupt) == 0 && interrupt.sa_handler == SIG_IGN)
        signal(SIGINT, SIG_DFL);
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK) < 0)
    {
        printf("Unable to init SDL: %s\n", SDL_GetError());
        fflush(stdout);
        EndProgram(1);
    }
    static bool quitRegistered = false;
    if (!quitRegistered)
    {
        atexit(SDL_Quit);
        quitRegistered = true;
    }

    // Index 0 passes even with no joystick: the input manager then opens none.
    int numJoysticks = SDL_NumJoysticks();
    if (param_joystickindex && (param_joystickindex < -1 || param_joystickindex >= numJoysticks))
    {
        if (!numJoysticks)
            printf("No joysticks are available to SDL!\n");
        else
            printf("The joystick index must be between -1 and %i!\n", numJoysticks - 1);
        fflush(stdout);
        EndProgram(1);
    }

    SignonScreen();

    VH_Startup();
    IN_Startup();
    PM_Startup();
    SD_Startup();
    CA_Startup();
    US_Startup();
    InitDigiMap();
    ReadConfig();
    ExtrasStartup();
    SetupSaveGames();

    // Key presses made while the managers started are seen before the jukebox key is tested
    // (IN_Startup cleared the key state, so without this the key could never be seen held).
    IN_ProcessEvents();
    if (Keyboard[jukeboxKey])
    {
        DoJukebox();
        jukeboxran = true;
    }
    else
        IntroScreen();

    CA_CacheGrChunk(STARTFONT);
    CA_CacheGrChunk(StatusBarPic);
    LoadLatchMem();

    BuildTables();
    SetupWalls();
    NewViewSize(viewsize);
    InitRedShifts();

    if (!jukeboxran)
        FinishSignon();
}

int SDL_main(int argc, char **argv)
{
    CheckParameters(argc, argv);
    CheckForEpisodes();
    InitGame();
    DemoLoop();
    Quit("Demo loop exited???");
}
