// The graphics files ("vgadict.", "vgahead.", "vgagraph." + extension): the Huffman dictionary, the
// chunk offsets and the Huffman-coded chunks (picture table, fonts, pictures, tiles, full screens,
// demos), cached into grsegs on request.
#ifndef TARNVALE_DATA_GRAPHICS_FILE_H
#define TARNVALE_DATA_GRAPHICS_FILE_H

#include <cstdint>

#include "data/compression.h"

// ---- Graphics chunk numbers, by role ----
constexpr int NUMCHUNKS = 149;            // chunks 0 ... 148
constexpr int GraphicsHeaderEntries = 150; // offsets read from the header: 149 chunks and the end
constexpr int PictureTableChunk = 0;      // 132 (width, height) records, one per picture chunk
constexpr int STARTFONT = 1;              // font f is chunk STARTFONT + f
constexpr int NUMFONT = 2;
constexpr int Font0Chunk = 1;             // the small font
constexpr int Font1Chunk = 2;             // the large font
constexpr int STARTPICS = 3;              // picture chunk c has picture-table entry c - STARTPICS
constexpr int NUMPICS = 132;
constexpr int LASTPIC = STARTPICS + NUMPICS - 1;  // 134
constexpr int FirstPageFramePic = 6;      // 6 ... 9: frame of the help and end-text pages
constexpr int LastPageFramePic = 9;
constexpr int FirstControlPanelPic = 10;  // 10 ... 42: control panel, cached and freed as a group
constexpr int LastControlPanelPic = 42;
constexpr int FirstLevelEndPic = 43;      // 43 ... 85: level-end and victory screens (with the
constexpr int LastLevelEndPic = 85;       //   large-letter font), cached and freed as a group
constexpr int PlayerPortraitPic = 43;     // intermission: the player's portrait
constexpr int LargeColonPic = 44;         // large letters: colon, digits 0 ... 9 at 45 ... 54,
constexpr int LargeDigit0Pic = 45;        //   percent sign 55, letters A ... Z at 56 ... 81,
constexpr int LargePercentPic = 55;       //   exclamation mark 82, apostrophe 83
constexpr int LargeLetterAPic = 56;
constexpr int LargeExclamationPic = 82;
constexpr int LargeApostrophePic = 83;
constexpr int PlayerBreathingPic = 84;    // intermission: the portrait breathing
constexpr int VictoryPortraitPic = 85;    // victory screen portrait
constexpr int StatusBarPic = 86;          // the status bar, 320 x 40
constexpr int TitleScreenChunk = 87;      // full-screen image of the title loop (CA_CacheScreen)
constexpr int RatingPic = 88;             // picture of the screen shown before the title loop
constexpr int CreditsScreenChunk = 89;    // second full-screen image of the title loop
constexpr int HighScoresTitlePic = 90;    // title of the high-score table
constexpr int LATCHPICS_LUMP_START = 91;  // 91 ... 134: pictures turned into latch surfaces
constexpr int LATCHPICS_LUMP_END = 134;
constexpr int GetReadyPic = 134;          // the get-ready picture (a latched picture)
constexpr int STARTTILE8 = 135;           // the 72 planar 8 x 8 tiles, 64 bytes each, no length prefix
constexpr int NUMTILE8 = 72;
constexpr int Tile8Bytes = NUMTILE8 * 64; // 4608: the fixed expanded size of chunk STARTTILE8
constexpr int FirstUnusedChunk = 136;     // 136 ... 138 present in the file, not used
constexpr int STARTDEMOS = 139;           // demo d (0 ... 3) is chunk STARTDEMOS + d
constexpr int NUMDEMOS = 4;
constexpr int FullScreenBytes = 64000;    // a full 320 x 200 planar image
constexpr int PictureTableBytes = NUMPICS * 4; // 528

// One picture-table record: the picture's size in pixels.
struct pictabletype
{
    int16_t width;
    int16_t height;
};

// The Huffman tree of the graphics file (node 254 is the root).
extern huffnode grhuffman[HuffNodeCount];
// Offset of each chunk in the graphics file, -1 for an absent chunk; entry 149 ends the data.
extern int32_t grstarts[GraphicsHeaderEntries];
// Each chunk's expanded data when cached, else null. A block from malloc: whoever frees it sets the
// entry back to null (or calls CA_UnCacheGrChunk).
extern uint8_t *grsegs[NUMCHUNKS];
// The size in bytes of each cached block in grsegs (its expanded length), 0 when not cached.
extern int32_t grsegsize[NUMCHUNKS];
// Goes up by one whenever a block is put into grsegs or freed from it, so code that checks a cached
// block once can tell whether the block it checked is still the one there. Code that puts a block
// into grsegs itself adds one as well.
extern uint32_t grsegschanges;
// The picture table, NUMPICS records (picture chunk c is entry c - STARTPICS); null until
// CAL_SetupGrFile has read it and again after CA_Shutdown.
extern pictabletype *pictable;
// The open graphics file (a file descriptor), -1 when not open.
extern int grhandle;
// Compressed and expanded length of the chunk last measured by CAL_GetGrChunkLength.
extern int32_t chunkcomplen;
extern int32_t chunkexplen;

// Reads the dictionary and the header, opens the graphics file and loads the picture table.
void CAL_SetupGrFile();

// Offset of chunk `chunk` in the graphics file (entry `chunk` of grstarts, 0 ... 149).
int32_t GRFILEPOS(int chunk);

// Seeks to chunk `chunk`, reads its 4-byte expanded length into chunkexplen and sets chunkcomplen to
// the coded bytes that follow; the file is left positioned after the length.
void CAL_GetGrChunkLength(int chunk);

// Allocates grsegs[chunk] and expands into it the chunk's `compressedlength` stored bytes at
// `source` (the 4-byte length prefix first, except for the tiles).
void CAL_ExpandGrChunk(int chunk, const uint8_t *source, int32_t compressedlength);

// Makes grsegs[chunk] valid; does nothing when it is already cached or when the chunk is absent (the
// entry then stays null). Damaged data ends the program through Quit.
void CA_CacheGrChunk(int chunk);

// Frees grsegs[chunk] and sets it to null; does nothing when the chunk is not cached.
void CA_UnCacheGrChunk(int chunk);

// Expands the full-screen image in chunk `chunk` straight onto the current drawing surface, each
// pixel as a scaleFactor x scaleFactor square; the chunk is not kept.
void CA_CacheScreen(int chunk);

// Closes the graphics file and frees every cached chunk and the picture table (part of CA_Shutdown).
void CAL_ShutdownGrFile();

#endif
