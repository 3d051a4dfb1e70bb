// View geometry: the trigonometric tables, the per-column view angles, the projection scale, the size
// and place of the 3D view window, and the numbering of wall textures.
#ifndef TARNVALE_WORLD_VIEW_GEOMETRY_H
#define TARNVALE_WORLD_VIEW_GEOMETRY_H

#include <cstdint>

constexpr int32_t TILESHIFT = 16;          // tile index = global position >> TILESHIFT
constexpr int32_t TILEGLOBAL = 0x10000;    // one tile in 16.16 global units
constexpr int32_t MAXGLOBAL = 0x3FFFFF;    // largest global coordinate on the 64-tile map
constexpr int ANGLES = 360;                // whole degrees per turn
constexpr int FINEANGLES = 3600;           // fine angles (tenths of a degree) per turn
constexpr int ANG90 = FINEANGLES / 4;      // a quarter turn in fine angles
constexpr int ANG180 = ANG90 * 2;
constexpr int ANG270 = ANG90 * 3;
constexpr int SINTABLE_SIZE = ANGLES + ANGLES / 4;  // 450: one and a quarter turns of whole degrees
constexpr int32_t FOCALLENGTH = 0x5700;    // 16.16 distance from the player back to the eye point
constexpr int32_t MINDIST = 0x5800;        // 16.16 nearest depth any projection uses
constexpr int NUMWALLCODES = 64;           // entries of horizwall / vertwall (wall codes 0 … 63)
constexpr int MINVIEWSIZE = 4;             // smallest view size of the menu
constexpr int MAXVIEWSIZE = 21;            // largest: the whole screen, no status bar

extern int32_t sintable[SINTABLE_SIZE];    // 16.16 sine of whole degrees 0 … 449
extern int32_t *costable;                  // sintable + 90: costable[a] = cos a for a = 0 … 359
extern int32_t finetangent[ANG90];         // 16.16 tangent of the middle of each fine angle 0 … 899
extern int16_t *pixelangle;                // screenWidth entries (allocated by the video set-up): fine-angle
                                           // offset of each view column from the centre, + to the left
extern uint16_t horizwall[NUMWALLCODES];   // texture page of each wall code on a horizontal grid line
extern uint16_t vertwall[NUMWALLCODES];    // texture page of each wall code on a vertical grid line

extern int viewsize;                       // chosen view size, 4 … 21 (configuration file)
extern int viewwidth;                      // view window width in pixels (a multiple of 16)
extern int viewheight;                     // view window height in pixels (even)
extern int16_t centerx;                    // column of the view's centre: viewwidth / 2 − 1
extern int shootdelta;                     // half-width of the gun's hit window in columns: viewwidth / 10
extern uint32_t viewscreenx;               // left column of the view window on the screen
extern uint32_t viewscreeny;               // top row of the view window on the screen
extern int32_t screenofs;                  // byte offset of the view window's top-left pixel in the buffer
extern int32_t focallength;                // 16.16 eye distance behind the player (FOCALLENGTH)
extern int32_t scale;                      // projection scale in pixels
extern int32_t heightnumerator;            // scale × 1024: dividend of every wall and sprite height

// The rounded 16.16 product: (64-bit a × b + 0x8000) >> 16, truncated to 32 bits.
inline int32_t FixedMul(int32_t a, int32_t b)
{
    // The 64-bit product cannot overflow; the arithmetic right shift of a negative value is done on the
    // unsigned pattern with the sign bits filled in, so no negative value is shifted.
    const int64_t p = static_cast<int64_t>(a) * b + 0x8000;
    const uint64_t u = static_cast<uint64_t>(p);
    const uint64_t shifted = (u >> 16) | (p < 0 ? ~(~static_cast<uint64_t>(0) >> 16) : 0);
    return static_cast<int32_t>(static_cast<uint32_t>(shifted));
}

// Fills sintable (and costable) and finetangent.
void BuildTables();
// Direction from (fromx, fromy) to (tox, toy), 16.16 positions, in whole degrees 0 … 359 counter-clockwise
// from east (y grows south): the one routine of thrown projectiles, the death cam and the death turn.
int16_t AngleBetween(int32_t fromx, int32_t fromy, int32_t tox, int32_t toy);
// Fills horizwall and vertwall: code i > 0 uses pages 2(i − 1) and 2(i − 1) + 1.
void SetupWalls();
// Sets focallength, scale, heightnumerator and pixelangle for the current viewwidth.
void CalcProjection(int32_t focal);
// The fine-angle offset of each of `columns` view columns, for a game view of `gamecolumns` columns
// and projection distance `facedist` (with columns = gamecolumns: pixelangle), written into `angles`.
// A wider view keeps the game's angles in its middle `gamecolumns` entries.
void PixelAngles(int columns, int gamecolumns, double facedist, int16_t *angles);
// Sets the view window to width (rounded down to a multiple of 16) × height (rounded down to even),
// centred above the status bar (or the whole screen), and calls CalcProjection(FOCALLENGTH). Returns true.
bool SetViewSize(uint32_t width, uint32_t height);
// viewsize = size and the window for that size (21 whole screen, 20 full width above the status bar,
// 4 … 19 proportional).
void NewViewSize(int size);
// Width and height of the view window for a view size at the current screen size, before rounding.
void ViewSizeDimensions(int size, uint32_t *width, uint32_t *height);
// Draws the play border for a view size without changing the live view (menu preview).
void ShowViewSize(int size);

#endif
