// The wall ray caster: one ray per view column through the tile grid, walls, door jambs, doors and the
// moving push wall drawn as vertically scaled texture posts, the ceiling and floor, and the frame-rate
// counter. Everything per frame is integer 16.16 arithmetic on the globals below.
#ifndef TARNVALE_WORLD_RAYCAST_H
#define TARNVALE_WORLD_RAYCAST_H

#include <cstdint>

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

// The ray being cast (read and changed by the hit routines). This and the waiting post are kept per
// thread, so that render threads can cast parts of a frame; after a frame cast in parts the main
// thread's copy is what the last part left, as one thread casting every column leaves it.
extern __thread int pixx;                       // view column being cast
extern __thread int16_t xtile, ytile;           // tile column / row entered at the next vertical / horizontal crossing
extern __thread int16_t xtilestep, ytilestep;   // +1 or −1: the ray's direction along x and y
extern __thread int32_t xintercept, yintercept; // 16.16 x at the next horizontal crossing, y at the next vertical one
extern __thread uint16_t xspot, yspot;          // linear tile index (x × 64 + y) entered at the next crossings
extern __thread uint16_t tilehit;               // tile code that stopped the ray
extern __thread int32_t texdelta;               // shift of the texture coordinate on the moving push wall's sides

// The post waiting to be drawn.
extern __thread int postx;                      // its column
extern __thread const uint8_t *postsource;      // its texture column (64 texels, top first)
extern __thread int lastside;                   // −1 none yet, 0 horizontal wall, 1 vertical wall, 2 door
extern __thread int lastintercept;              // tile row (horizontal) or column (vertical) of its face
extern __thread int lasttilehit;                // its tile code
extern __thread int lasttexture;                // its texture column offset (multiple of 64, 0 … 4032)

extern uint8_t *vbuf;                      // top-left pixel of the view window in the locked buffer; null
                                           // outside a frame
extern int vbufPitch;                      // bytes per row of that buffer

extern bool fizzlein;                      // reveal the next frame with a fizzle fade instead of a flip
extern bool fpscounter;                    // show the frame-rate counter
extern int fps;                            // frames per second shown: twice the frames of the last 35 tics
extern int fps_frames;                     // frames drawn in the current stretch
extern int fps_time;                       // tics of the current stretch

extern const uint8_t vgaCeiling[NUMCEILINGS];  // ceiling colour of each level, episode × 10 + level

extern int wallrecasts;                    // frames whose wall pass in parts (render threads) did not join
                                           // up as one pass and was cast again in one pass

// Sizes the frame's column buffers for the current view size (called when it changes), so that
// drawing a frame allocates nothing; a frame still grows them itself should they be short.
void SizeRefreshBuffers();

// Draws one frame of the 3D view (walls, sprites, weapon) and shows it.
void ThreeDRefresh();
// The eye point and view variables from the player actor.
void CalcViewVariables();
// Paints the ceiling (upper half of the view) and the floor (lower half).
void VGAClearScreen();
// Casts every column and paints the whole view window: each column's ceiling, wall post and floor.
void WallRefresh();
// The ray caster proper: one ray per column 0 … viewwidth − 1.
void AsmRefresh();
// Hit routines: set up the next post and draw the waiting one.
void HitVertWall();
void HitHorizWall();
void HitVertDoor();
void HitHorizDoor();
// Eight times the half-height of the wall at the current intercept.
int CalcHeight();
// Draws the waiting post (column postx) into vbuf.
void ScalePost();

// Everything the ray caster keeps per thread (the variables above from pixx to lasttexture).
struct RayState {
    int pixx;
    int16_t xtile, ytile, xtilestep, ytilestep;
    int32_t xintercept, yintercept;
    uint16_t xspot, yspot, tilehit;
    int32_t texdelta;
    int postx;
    const uint8_t *postsource;
    int lastside, lastintercept, lasttilehit, lasttexture;
};

// Copies the calling thread's ray variables into `s`.
void SaveRayState(RayState &s);

// Sets the calling thread's ray variables from `s`.
void LoadRayState(const RayState &s);

#endif
