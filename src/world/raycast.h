// The wall ray caster: one ray per view column through the tile grid, walls, door jambs, doors and the
// moving push wall drawn as vertically scaled texture posts, the ceiling and floor, and the frame-rate
// counter. Everything per frame is integer 16.16 arithmetic: the ray of a drawing (see world/view.h)
// in its RayCaster, the game's own view in the globals below.
#ifndef TARNVALE_WORLD_RAYCAST_H
#define TARNVALE_WORLD_RAYCAST_H

#include <cstdint>

#include "world/view.h"

constexpr int NUMCEILINGS = 60;            // entries of vgaCeiling: episode × 10 + level
constexpr uint8_t FLOORCOLOR = 25;         // palette index of the floor on every level

// Pages of the door and jamb textures, counted back from the first sprite page (PMSpriteStart − n).
constexpr int DOORWALL_HORIZ = 8;          // ordinary door on a horizontal grid line
constexpr int DOORWALL_VERT = 7;           // ordinary door on a vertical grid line
constexpr int JAMB_HORIZ = 6;              // door jamb on a horizontal grid line
constexpr int JAMB_VERT = 5;               // door jamb on a vertical grid line
constexpr int ELEVATOR_HORIZ = 4;          // elevator door, horizontal
constexpr int ELEVATOR_VERT = 3;           // elevator door, vertical
constexpr int LOCKEDDOOR_HORIZ = 2;        // locked door (locks 1 … 4), horizontal
constexpr int LOCKEDDOOR_VERT = 1;         // locked door, vertical

extern int32_t *wallheight;                // screenWidth entries (allocated by the video set-up): eight times
                                           // the half-height in pixels of the wall in each view column

// The eye and the view, derived from the player by CalcViewVariables.
extern int32_t viewx, viewy;               // 16.16 eye point: the player moved back by focallength
extern int16_t viewangle;                  // the player's angle in degrees
extern int16_t midangle;                   // viewangle × 10
extern int32_t viewsin, viewcos;           // 16.16 sine and cosine of viewangle
extern int16_t focaltx, focalty;           // tile of the eye point
extern int16_t viewtx, viewty;             // tile of the player's own position
extern int32_t xpartialdown, xpartialup;   // viewx & 0xFFFF and 0x10000 minus it
extern int32_t ypartialdown, ypartialup;   // the same for viewy

extern uint8_t *vbuf;                      // top-left pixel of the view window in the locked buffer; null
                                           // outside a frame
extern int vbufPitch;                      // bytes per row of that buffer

extern bool fizzlein;                      // reveal the next frame with a fizzle fade instead of a flip
extern bool fpscounter;                    // show the frame-rate counter
extern int fps;                            // frames per second shown: twice the frames of the last 35 tics
extern int fps_frames;                     // frames drawn in the current stretch
extern int fps_time;                       // tics of the current stretch

extern const uint8_t vgaCeiling[NUMCEILINGS];  // ceiling colour of each level, episode × 10 + level

// Draws one frame of the 3D view (walls, sprites, weapon) and shows it. The game's own frame: its
// pass over the world (the seen tiles, the actors seen and woken, the pick-ups in reach, the actors'
// projections the gun's aim reads) and its drawing share one cast of the rays.
void ThreeDRefresh();
// The eye point and view variables from the player actor.
void CalcViewVariables();
// Paints the ceiling (upper half of the view) and the floor (lower half).
void VGAClearScreen();
// Casts every column of the game's view and paints the whole view window: each column's ceiling,
// wall post and floor (nothing is painted while vbuf is null).
void WallRefresh();

// The steps of ThreeDRefresh after the view variables, for a frame an addition draws itself:
// The game's pass over the world with nothing drawn: WallRefresh and DrawScaleds with vbuf null.
void TicPass();
// Locks the screen buffer and points vbuf at the view window; returns the buffer's pixels, or null.
uint8_t *LockView();
// What the frame draws over the view once it is drawn: the screen outside a whole-screen view, the
// status bar while Tab is held at size 21.
void CloseView(uint8_t *pixels);
// Unlocks the buffer (vbuf null) and shows the frame: the fizzle fade when fizzlein, else the frame-rate
// counter and the flip; the counter counts the frame and `countedtics` of time.
void PresentView(int32_t countedtics);
// Adds `frames` drawn and `tics` of time to the frame-rate counter (while it is on).
void CountFrameRate(int frames, int32_t tics);

// Casts every column of a drawing and, when it has pixels (vbuf), paints them.
void DrawViewWalls(ViewDrawing &d);
// Casts every column of a drawing, recording its posts (postsources) for a painting to come.
void CastViewWalls(ViewDrawing &d);
// Large views are painted this many columns at a time through the start of the column buffer, which
// must hold that many columns (see PaintViewColumns).
constexpr int kPaintChunkColumns = 64;
// Paints columns first … end − 1 of a drawing whose rays are cast (ceiling, recorded post, floor);
// first is a multiple of 16. Columns of one drawing may be painted at the same time by several
// threads, each with a column buffer of its own.
void PaintViewColumns(const ViewDrawing &d, int first, int end);
// Paints rows y0 … y1 − 1 of every column of a drawing whose rays are cast; y0 is a multiple of 16.
// The same pixels as PaintViewColumns; bands of one drawing may be painted at the same time by
// several threads, each with a column buffer of its own.
void PaintViewRows(const ViewDrawing &d, int y0, int y1);

// The ray caster of one drawing: the ray being cast and the post waiting to be drawn, changed by the
// hit routines. Each cast of a drawing (or of a range of its columns) has one of its own.
struct RayCaster {
    explicit RayCaster(ViewDrawing &drawing) : view(drawing) {}

    ViewDrawing &view;
    // False: a wall page that is not in the file gives blank texels and sets pagemissing, instead of
    // ending the program (a cast off the main thread, whose frame is then cast again on it).
    bool quitonmissingpage = true;
    bool pagemissing = false;

    int pixx = 0;                        // view column being cast
    int16_t xtile = 0, ytile = 0;        // tile column / row entered at the next vertical / horizontal crossing
    int16_t xtilestep = 0, ytilestep = 0;  // +1 or −1: the ray's direction along x and y
    int32_t xintercept = 0, yintercept = 0;  // 16.16 x at the next horizontal crossing, y at the next vertical one
    uint16_t xspot = 0, yspot = 0;       // linear tile index (x × 64 + y) entered at the next crossings
    uint16_t tilehit = 0;                // tile code that stopped the ray
    int32_t texdelta = 0;                // shift of the texture coordinate on the moving push wall's sides

    // The post waiting to be drawn.
    int postx = 0;                       // its column
    const uint8_t *postsource = nullptr; // its texture column (64 texels, top first)
    int lastside = -1;                   // −1 none yet, 0 horizontal wall, 1 vertical wall, 2 door
    int lastintercept = 0;               // tile row (horizontal) or column (vertical) of its face
    int lasttilehit = 0;                 // its tile code
    int lasttexture = 0;                 // its texture column offset (multiple of 64, 0 … 4032)

    // lastside = −1, every column cast, the last post drawn (WallRefresh's cast).
    void Refresh();
    // The ray caster proper: one ray per column 0 … viewwidth − 1.
    void AsmRefresh();
    // The rays of columns first … end − 1 (their tiles marked in the drawing's seen grid).
    void CastColumns(int first, int end);
    // Hit routines: set up the next post and draw the waiting one.
    void HitVertWall();
    void HitHorizWall();
    void HitVertDoor();
    void HitHorizDoor();
    // Eight times the half-height of the wall at the current intercept.
    int CalcHeight();
    // Draws the waiting post (column postx) into the drawing's vbuf, or records it in postsources.
    void ScalePost();

private:
    enum class PushWallResult { hit, pass };
    void ContinuePost(int texture);
    void HitDoor(int texture, bool horizontal);
    PushWallResult PushWallVertical(int32_t xstep, int32_t ystep);
    PushWallResult PushWallHorizontal(int32_t xstep, int32_t ystep);
    const uint8_t *WallTexture(int page);
};

#endif
