// View geometry: trigonometric tables, projection, the view window and the wall texture numbering.
#include "world/view_geometry.h"

#include <cmath>

#include "frame/command_line.h"
#include "player/status_bar.h"
#include "video/display.h"
#include "video/drawing.h"
#include "world/raycast.h"

int32_t sintable[SINTABLE_SIZE];
int32_t *costable = sintable + ANGLES / 4;
int32_t finetangent[ANG90];
int16_t *pixelangle;
uint16_t horizwall[NUMWALLCODES];
uint16_t vertwall[NUMWALLCODES];

int viewsize = 19;  // the first-run view size, until a configuration file sets another
int viewwidth;
int viewheight;
int16_t centerx;
int shootdelta;
uint32_t viewscreenx;
uint32_t viewscreeny;
int32_t screenofs;
int32_t focallength;
int32_t scale;
int32_t heightnumerator;

// 3600 / 2π and π / 180 as single-precision values: the tables depend on exactly these roundings.
static const float kRadToInt = 572.9578247070312f;
static const float kDegToRad = 0.01745329238474369f;

void BuildTables()
{
    // The tangent of the middle of each tenth-of-a-degree step; the upper half is the reciprocal of
    // the lower half mirrored.
    for (int i = 0; i < ANG90 / 2; i++) {
        const double t = std::tan((i + 0.5) / static_cast<double>(kRadToInt));
        finetangent[i] = static_cast<int32_t>(t * 65536.0);
        finetangent[ANG90 - 1 - i] = static_cast<int32_t>((1.0 / t) * 65536.0);
    }

    // QUIRK: the angle is accumulated in single precision, so the rounding builds up (sintable[30] is
    // 32767, not 32768). Recorded demos and every projection depend on these exact values.
    float angle = 0.0f;
    for (int i = 0; i < ANGLES / 4; i++) {
        const int32_t v = static_cast<int32_t>(std::sin(static_cast<double>(angle)) * 65536.0);
        sintable[i] = v;
        sintable[180 - i] = v;
        sintable[360 + i] = v;
        sintable[180 + i] = -v;
        sintable[360 - i] = -v;
        angle = angle + kDegToRad;
    }
    sintable[90] = 65536;
    sintable[270] = -65536;
}

// 2π as the angle is turned into degrees, a double constant.
static const double kAngleTurn = 6.283185314;

int16_t AngleBetween(int32_t fromx, int32_t fromy, int32_t tox, int32_t toy)
{
    // The differences are worked in 64 bits so that none can overflow.
    const float deltax = static_cast<float>(static_cast<int64_t>(tox) - fromx);
    const float deltay = static_cast<float>(static_cast<int64_t>(fromy) - toy);
    // QUIRK: atan2 in single precision, the turn added and divided out in double, the degrees
    // truncated: a point exactly south-west gives 224 (the single-precision angle is 224.99999°) and
    // one exactly south-east 314. Thrown projectiles, the death cam and the death turn rely on it.
    float angle = std::atan2(deltay, deltax);
    if (angle < 0)
        angle = static_cast<float>(angle + kAngleTurn);
    int degrees = static_cast<int>(angle / kAngleTurn * 360);
    // GUARD: a tiny negative angle plus a turn rounds to a whole turn in single precision; 360 is the
    // same direction as 0 and would index costable past its end.
    if (degrees >= ANGLES)
        degrees = 0;
    return static_cast<int16_t>(degrees);
}

void SetupWalls()
{
    horizwall[0] = vertwall[0] = 0;
    for (int i = 1; i < NUMWALLCODES; i++) {
        horizwall[i] = static_cast<uint16_t>((i - 1) * 2);
        vertwall[i] = static_cast<uint16_t>((i - 1) * 2 + 1);
    }
}

void CalcProjection(int32_t focal)
{
    focallength = focal;
    const int half = viewwidth / 2;
    const double facedist = static_cast<double>(focal) + MINDIST;

    scale = static_cast<int32_t>(half * facedist / 32768.0);
    heightnumerator = scale * 1024;  // (scale << 16) >> 6 without shifting a signed value

    if (!pixelangle)
        return;
    PixelAngles(viewwidth, viewwidth, facedist, pixelangle);
}

void PixelAngles(int columns, int gamecolumns, double facedist, int16_t *angles)
{
    // The tangent is measured in the game's columns: column i from the middle is at the game's angle
    // for i, and columns past the game's edge go on at the same scale.
    const int half = columns / 2;
    for (int i = 0; i < half; i++) {
        const int64_t num = static_cast<int64_t>(i) * 65536 / gamecolumns;
        const double tang = static_cast<double>(num) / facedist;
        const float angle = static_cast<float>(std::atan(tang)) * kRadToInt;
        const int16_t a = static_cast<int16_t>(static_cast<int32_t>(angle));
        angles[half - 1 - i] = a;
        angles[half + i] = static_cast<int16_t>(-a);
    }
}

bool SetViewSize(uint32_t width, uint32_t height)
{
    viewwidth = static_cast<int>(width & ~15u);
    viewheight = static_cast<int>(height & ~1u);
    centerx = static_cast<int16_t>(viewwidth / 2 - 1);
    shootdelta = viewwidth / 10;

    // GUARD: the whole-screen size is recognised by the height asked for, not the rounded one, so an
    // odd screen height still gives the whole-screen window instead of a wrapped-around offset.
    if (height >= screenHeight) {
        viewscreenx = viewscreeny = 0;
        screenofs = 0;
    } else {
        viewscreenx = (screenWidth - static_cast<uint32_t>(viewwidth)) / 2;
        const uint32_t above = screenHeight - 40 * scaleFactor;
        // GUARD: a window taller than the room above the status bar starts at the top row instead of
        // wrapping to a row far below the screen.
        viewscreeny = above >= static_cast<uint32_t>(viewheight) ? (above - viewheight) / 2 : 0;
        // GUARD: rows are bufferPitch bytes apart in the screen buffer; the screen width is only the row
        // length when the buffer has no padding.
        const uint32_t pitch = bufferPitch ? bufferPitch : screenWidth;
        screenofs = static_cast<int32_t>(viewscreeny * pitch + viewscreenx);
    }

    CalcProjection(FOCALLENGTH);
    SizeRefreshBuffers();
    return true;
}

void ViewSizeDimensions(int size, uint32_t *width, uint32_t *height)
{
    if (size >= 21) {
        *width = screenWidth;
        *height = screenHeight;
    } else if (size == 20) {
        *width = screenWidth;
        *height = screenHeight - 40 * scaleFactor;
    } else {
        *width = static_cast<uint32_t>(size) * 16 * screenWidth / 320;
        *height = static_cast<uint32_t>(size * 16 * 0.5 * screenHeight / 200);
    }
}

void NewViewSize(int size)
{
    viewsize = size;
    uint32_t width, height;
    ViewSizeDimensions(size, &width, &height);
    SetViewSize(width, height);
}

void ShowViewSize(int size)
{
    const int oldwidth = viewwidth;
    const int oldheight = viewheight;
    if (size == 21) {
        viewwidth = static_cast<int>(screenWidth);
        viewheight = static_cast<int>(screenHeight);
        VL_BarScaledCoord(0, 0, static_cast<int>(screenWidth), static_cast<int>(screenHeight), 0);
    } else {
        uint32_t width, height;
        ViewSizeDimensions(size, &width, &height);
        viewwidth = static_cast<int>(width);
        viewheight = static_cast<int>(height);
        DrawPlayBorder();
    }
    viewwidth = oldwidth;
    viewheight = oldheight;
}
