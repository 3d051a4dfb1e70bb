// The music player: one of three pages of six titles, chosen by the time it is opened.
#include "menu/jukebox.h"

#include "data/audio_file.h"
#include "data/graphics_file.h"
#include "frame/clock.h"
#include "input/input_manager.h"
#include "menu/menu_framework.h"
#include "sound/sound_manager.h"
#include "video/display.h"
#include "video/fonts.h"
#include "video/pictures.h"
#include "video/text_windows.h"

// Runs a modal song picker: DoJukebox takes a six-row slice of MusicItems, lends it to the shared
// menu code, and turns each chosen row into a music number through JukeboxSongs. The row's active
// value doubles as the playing mark, so the menu is redrawn after every choice. Graphics and
// sounds are cached before the first draw.
CP_iteminfo MusicMenu = {24, 86, JukeboxPageTitles, 0, 32};
CP_itemtype MusicItems[JukeboxTitles] = {
    {1, "Felkeszules", nullptr},        // page 0
    {1, "Hadmuvelet", nullptr},
    {1, "Orjarat", nullptr},
    {1, "Folyoso", nullptr},
    {1, "Riado", nullptr},
    {1, "Varakozas", nullptr},
    {1, "Menetdal", nullptr},           // page 1
    {1, "Pinceben", nullptr},
    {1, "Ostrom", nullptr},
    {1, "Lopakodas", nullptr},
    {1, "Visszavonulas", nullptr},
    {1, "Ejszakai orseg", nullptr},
    {1, "Kazamata", nullptr},           // page 2
    {1, "Vihar elott", nullptr},
    {1, "Utolso csata", nullptr},
    {1, "Gyozelem", nullptr},
    {1, "Ejszakai orseg II", nullptr},
    {1, "Hazateres", nullptr},
};

// Matched to MusicItems by index, so reorder both together; titles 11 and 16 share music 19.
const int JukeboxSongs[JukeboxTitles] = {3, 11, 9, 12, 2, 0, 8, 18, 17, 4, 1, 19, 6, 20, 22, 21, 19, 26};

void DoJukebox()
{
    IN_ClearKeysDown();
    // Leaves before any fade or caching, so there is nothing to undo.
    if (!AdLibPresent && !SoundBlasterPresent)
        return;

    MenuFadeOut();

    // Steps every 10 ms: at 1250 ms, 125 % 3 is 2, so the page starts at title 12.
    const int start = int((GetMilliseconds() / 10) % 3) * JukeboxPageTitles;
    CP_itemtype *page = MusicItems + start;

    CA_CacheGrChunk(STARTFONT + 1);
    CacheLump(FirstControlPanelPic, LastControlPanelPic);
    CA_LoadAllSounds();

    fontnumber = 1;
    ClearMScreen();
    VWB_DrawPic(112, 184, C_MOUSELBACKPIC);
    DrawStripes(10);
    fontcolor = TEXTCOLOR;
    backcolor = BKGDCOLOR;
    DrawWindow(MusicMenu.x - 2, MusicMenu.y - 6, 280, 13 * 7, BKGDCOLOR);
    DrawMenu(&MusicMenu, page);

    fontcolor = READHCOLOR;
    backcolor = BKGDCOLOR;
    PrintY = 15;
    WindowX = 0;
    WindowW = 320;
    US_CPrint("Aldric zenedoboz");

    fontcolor = TEXTCOLOR;
    backcolor = BKGDCOLOR;
    VW_UpdateScreen();
    MenuFadeIn();

    int playing = -1;
    for (;;)
    {
        const int which = HandleMenu(&MusicMenu, page, nullptr);
        if (which < 0)
            break;
        // Unmark the old row before marking the new one, or choosing the same row twice would
        // leave it unmarked.
        if (playing >= 0)
            page[playing].active = 1;
        // Rows count from the page's start: start 12, row 4 gives JukeboxSongs[16], music 19.
        StartCPMusic(JukeboxSongs[start + which]);
        page[which].active = 2;
        playing = which;
        DrawMenu(&MusicMenu, page);
        VW_UpdateScreen();
    }

    MenuFadeOut();
    IN_ClearKeysDown();
    UnCacheLump(FirstControlPanelPic, LastControlPanelPic);
}
