// The page file ("vswap." + extension): every wall texture, sprite and digitized sound as numbered
// pages, read whole into one block at start-up. After PM_Startup every page is a plain pointer into
// that block and the file is never read again.
#ifndef TARNVALE_DATA_PAGE_FILE_H
#define TARNVALE_DATA_PAGE_FILE_H

#include <cstdint>

#include "frame/quit.h"

// Number of pages in the file (header word 0); the last page, ChunksInFile - 1, is the sound-info page.
extern int ChunksInFile;
// Index of the first sprite page (header word 1): pages below it are wall textures.
extern int PMSpriteStart;
// Index of the first digitized-sound page (header word 2): pages from here to ChunksInFile - 2.
extern int PMSoundStart;
// True when a pad byte was stored in front of the sound-info page.
extern bool PMSoundInfoPagePadded;
// The block holding all page data, and its size in bytes (pad bytes included).
extern uint8_t *PMPageData;
extern uint32_t PMPageDataSize;
// ChunksInFile + 1 pointers into PMPageData: entry i starts page i, the last entry is one past the
// last byte stored. Every sprite page and the sound-info page start at an even distance from
// PMPageData. Null before PM_Startup and after PM_Shutdown.
extern uint8_t **PMPages;

// Reads the page file of the current data set (named with the extension chosen at start-up) from the current
// directory; a missing, damaged or truncated file ends the program through Quit.
void PM_Startup();
// Frees PMPages and PMPageData; harmless when not started.
void PM_Shutdown();

// Start of page `page`; a page outside 0 ... ChunksInFile - 1 ends the program.
inline uint8_t *PM_GetPage(int page)
{
    if (page < 0 || page >= ChunksInFile)
        Quit("PM_GetPage: Tried to access illegal page: %i", page);
    return PMPages[page];
}

// One past the last stored byte of the page data (entry ChunksInFile of PMPages); null when the page
// file is not loaded.
inline uint8_t *PM_GetEnd()
{
    return PMPages ? PMPages[ChunksInFile] : nullptr;
}

// Size of page `page` in bytes (a pad byte stored after it counts); 0 for an empty page.
inline uint32_t PM_GetPageSize(int page)
{
    if (page < 0 || page >= ChunksInFile)
        Quit("PM_GetPageSize: Tried to access illegal page: %i", page);
    return (uint32_t)(PMPages[page + 1] - PMPages[page]);
}

// Wall texture page `wallpic` (64 x 64 bytes, column by column).
inline uint8_t *PM_GetTexture(int wallpic)
{
    return PM_GetPage(wallpic);
}

// Sprite `shapenum` (page PMSpriteStart + shapenum) as 16-bit words; always 2-byte aligned.
inline uint16_t *PM_GetSprite(int shapenum)
{
    return (uint16_t *)(void *)PM_GetPage(PMSpriteStart + shapenum);
}

// Digitized-sound page `soundpage`, counted from PMSoundStart.
inline uint8_t *PM_GetSound(int soundpage)
{
    return PM_GetPage(PMSoundStart + soundpage);
}

// One digitized sound of the sound-info page: first page counted from PMSoundStart, length in bytes.
struct PMDigitizedSound
{
    int32_t firstpage;
    int32_t length;
};

// The digitized-sound list the sound-info page describes, by the format's rule (lengths above 65535
// rebuilt from the page sizes). Fills at most `capacity` entries of `list` and returns how many
// sounds the list holds (the count is cut at the first entry whose first page is not a sound page).
int PM_ReadDigitizedSounds(PMDigitizedSound *list, int capacity);

// Name of the page file ("vswap." + extension once started, "vswap" before), for messages about
// what its pages hold.
const char *PM_FileName();

#endif
