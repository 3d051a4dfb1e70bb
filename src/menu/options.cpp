// The sound settings and the view size.
#include "menu/options.h"

#include <SDL/SDL.h>

#include "data/audio_file.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "input/input_manager.h"
#include "menu/menu_framework.h"
#include "player/status_bar.h"
#include "sound/sound_manager.h"
#include "video/display.h"
#include "video/drawing.h"
#include "video/fonts.h"
#include "video/pictures.h"
#include "video/text_windows.h"
#include "world/view_geometry.h"

// Graphics chunks of the sound screen.
static constexpr int C_NOTSELECTEDPIC = 13;
static constexpr int C_SELECTEDPIC = 14;
static constexpr int C_FXTITLEPIC = 15;
static constexpr int C_DIGITITLEPIC = 16;
static constexpr int C_MUSICTITLEPIC = 17;
// Music number of the menus; sound of a view-size step.
static constexpr int MENUSONG = 14;
static constexpr int HITWALLSND = 0;

// The smallest and the largest view size.
static constexpr int MinViewSize = 4;
static constexpr int MaxViewSize = 21;

// Items of the sound menu by meaning.
enum SoundMenuItem
{
    si_fxoff = 0,
    si_fxpc = 1,
    si_fxadlib = 2,
    si_digioff = 5,
    si_digidisney = 6,
    si_digiblaster = 7,
    si_musicoff = 10,
    si_musicadlib = 11,
};

CP_iteminfo SndMenu = {48, 20, SoundMenuItems, 0, 52};
CP_itemtype SndItems[SoundMenuItems] = {
    {1, "Semelyik", nullptr},            // si_fxoff
    {0, "Gepi hang", nullptr},           // si_fxpc: never selectable
    {1, "AdLib/Sound Blaster", nullptr}, // si_fxadlib
    {0, "", nullptr},
    {0, "", nullptr},
    {1, "Semelyik", nullptr},            // si_digioff
    {0, "Disney hangforras", nullptr},   // si_digidisney: never selectable
    {1, "Sound Blaster", nullptr},       // si_digiblaster
    {0, "", nullptr},
    {0, "", nullptr},
    {1, "Semelyik", nullptr},            // si_musicoff
    {1, "AdLib/Sound Blaster", nullptr}, // si_musicadlib
};

// Which of the three sound choices a sound menu item sets.
enum SoundChoice
{
    sc_fx,
    sc_digi,
    sc_music,
};

// A setting item of the sound menu: the choice it sets, the mode it sets it to, and what sounds when
// it is chosen.
struct SoundSetting
{
    SoundMenuItem item;
    SoundChoice choice;
    int mode;        // an SDMode, SDSMode or SMMode by choice
    bool shoot;      // the shot sounds as a sample of the new mode
    bool menuMusic;  // the menu music starts again
};

static const SoundSetting SoundSettings[] = {
    {si_fxoff, sc_fx, sfx_Off, false, false},                 // si_fxoff
    {si_fxpc, sc_fx, sfx_PC, true, false},                    // si_fxpc
    {si_fxadlib, sc_fx, sfx_AdLib, true, false},              // si_fxadlib
    {si_digioff, sc_digi, sds_Off, false, false},             // si_digioff
    {si_digiblaster, sc_digi, sds_SoundBlaster, true, false}, // si_digiblaster
    {si_musicoff, sc_music, smm_Off, true, false},            // si_musicoff
    {si_musicadlib, sc_music, smm_AdLib, true, true},         // si_musicadlib
};

// The row of SoundSettings for sound menu item i, or nullptr for an item that sets nothing.
static const SoundSetting *FindSoundSetting(int i)
{
    for (const SoundSetting &setting : SoundSettings)
        if (setting.item == i)
            return &setting;
    return nullptr;
}

// The mode in force for a choice.
static int CurrentMode(SoundChoice choice)
{
    switch (choice)
    {
    case sc_fx: return SoundMode;
    case sc_digi: return DigiMode;
    case sc_music: return MusicMode;
    }
    return -1;
}

// Whether sound menu item i is the setting in force.
static bool IsCurrentSetting(int i)
{
    const SoundSetting *setting = FindSoundSetting(i);
    return setting && CurrentMode(setting->choice) == setting->mode;
}

void DrawSoundMenu()
{
    ClearMScreen();
    VWB_DrawPic(112, 184, C_MOUSELBACKPIC);
    DrawWindow(SndMenu.x - 8, SndMenu.y - 3, 250, 45, BKGDCOLOR);
    DrawWindow(SndMenu.x - 8, 82, 250, 45, BKGDCOLOR);
    DrawWindow(SndMenu.x - 8, 147, 250, 32, BKGDCOLOR);

    // Without sound hardware the choices that need it cannot be reached.
    if (!AdLibPresent && !SoundBlasterPresent)
        SndItems[si_fxadlib].active = SndItems[si_musicoff].active = SndItems[si_musicadlib].active = 0;
    if (!SoundBlasterPresent)
        SndItems[si_digioff].active = SndItems[si_digiblaster].active = 0;

    DrawMenu(&SndMenu, SndItems);
    VWB_DrawPic(100, SndMenu.y - 20, C_FXTITLEPIC);
    VWB_DrawPic(100, 65, C_DIGITITLEPIC);
    VWB_DrawPic(100, 130, C_MUSICTITLEPIC);

    for (int i = 0; i < SndMenu.count; i++)
        if (SndItems[i].label[0])
            VWB_DrawPic(SndMenu.x + 24, SndMenu.y + i * 13 + 2,
                        IsCurrentSetting(i) ? C_SELECTEDPIC : C_NOTSELECTEDPIC);

    DrawMenuGun(&SndMenu);
    VW_UpdateScreen();
}

// A new effect mode: the effect playing ends first, then the matching effect set is loaded.
static void ChangeSoundMode(SDMode mode)
{
    SD_WaitSoundDone();
    SD_SetSoundMode(mode);
    CA_LoadAllSounds();
}

// Puts a setting that is not in force into force, redraws the menu, and sounds the new mode.
static void ChooseSoundSetting(const SoundSetting &setting)
{
    switch (setting.choice)
    {
    case sc_fx: ChangeSoundMode(SDMode(setting.mode)); break;
    case sc_digi: SD_SetDigiDevice(SDSMode(setting.mode)); break;
    case sc_music: SD_SetMusicMode(SMMode(setting.mode)); break;
    }
    DrawSoundMenu();
    if (setting.shoot)
        ShootSnd();
    if (setting.menuMusic)
        StartCPMusic(MENUSONG);
}

int CP_Sound(int)
{
    DrawSoundMenu();
    MenuFadeIn();
    WaitKeyUp();

    int which;
    do
    {
        which = HandleMenu(&SndMenu, SndItems, nullptr);
        const SoundSetting *setting = FindSoundSetting(which);
        if (setting && !IsCurrentSetting(which))
            ChooseSoundSetting(*setting);
    } while (which >= 0);

    MenuFadeOut();
    return 0;
}

void DrawChangeView(int view)
{
    const int rescaledHeight = int(screenHeight / scaleFactor);
    if (view != 21)
        VWB_Bar(0, rescaledHeight - 40, 320, 40, bordercol);
    ShowViewSize(view);

    PrintY = uint16_t(rescaledHeight - 39);
    WindowX = 0;
    WindowW = 320;
    fontcolor = HIGHLIGHT;
    backcolor = BKGDCOLOR;
    US_CPrint("Kurzor meretezes\n");
    US_CPrint("ENTER elfogadas\n");
    US_CPrint("ESC megsem");
    VW_UpdateScreen();
}

// After the view-size screen the panel fades to its colour; a screen taller than the layout's
// multiple has its uncovered rows cleared.
static void LeaveChangeView()
{
    MenuFadeOut();
    if (screenHeight % 200 != 0)
        VL_ClearScreen(0);
}

// A step of the view size shown: the screen updated, the step's sound, and a short pause before the
// next step.
static void ShowViewStep()
{
    VW_UpdateScreen();
    SD_PlaySound(HITWALLSND);
    TicDelay(10);
}

int CP_ChangeView(int)
{
    WindowX = WindowY = 0;
    WindowW = 320;
    WindowH = 200;
    const int oldview = viewsize;
    int newview = viewsize;
    DrawChangeView(oldview);
    MenuFadeIn();

    bool accepted = false;
    CursorInfo ci;
    do
    {
        CheckPause();
        SleepMilliseconds(5);
        ReadAnyControl(&ci);
        switch (ci.direction)
        {
        case ctl_south:
        case ctl_west:
            newview--;
            if (newview < MinViewSize)
                newview = MinViewSize;
            if (newview >= 19)
                DrawChangeView(newview);
            else
                ShowViewSize(newview);
            ShowViewStep();
            break;
        case ctl_north:
        case ctl_east:
            newview++;
            if (newview >= MaxViewSize)
            {
                newview = MaxViewSize;
                DrawChangeView(newview);
            }
            else
                ShowViewSize(newview);
            ShowViewStep();
            break;
        default:
            break;
        }

        if (ci.button0 || Keyboard[SDLK_RETURN])
            accepted = true;
        else if (ci.button1 || Keyboard[SDLK_ESCAPE])
        {
            SD_PlaySound(ESCPRESSEDSND);
            LeaveChangeView();
            return 0;
        }
    } while (!accepted);

    if (oldview != newview)
    {
        SD_PlaySound(SHOOTSND);
        Message("Gondolkodas...");
        NewViewSize(newview);
    }
    ShootSnd();
    LeaveChangeView();
    return 0;
}
