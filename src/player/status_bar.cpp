// The play screen, the status bar with its face, and the rules of damage, points and pick-ups.
#include "player/status_bar.h"

#include <cstdio>

#include "data/graphics_file.h"
#include "frame/command_line.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "sound/sound_manager.h"
#include "video/display.h"
#include "video/drawing.h"
#include "video/latches.h"
#include "video/pictures.h"
#include "video/random_table.h"
#include "world/view_geometry.h"

int32_t facecount;
int32_t facetimes;
// Each TakeDamage call sets this, even one ignored after victory, and DrawFace reads it to pick
// the face at zero health. killerobj changes only when a hit leaves health at zero or below.
objstruct *LastAttacker;
objstruct *killerobj;
// Any nonzero value keeps health from dropping; 2 also suppresses the damage flash.
int32_t godmode;
uint8_t bordercol = 127;
bool ingame;

// Graphics chunks of the status bar.
static constexpr unsigned STATUSBARPIC = 86;
// First of four consecutive weapon pictures, 91 to 94, indexed by gamestate.weapon.
static constexpr unsigned KNIFEPIC = 91;
static constexpr unsigned NOKEYPIC = 95;
static constexpr unsigned GOLDKEYPIC = 96;
static constexpr unsigned SILVERKEYPIC = 97;
static constexpr unsigned BLANKPIC = 98;
// Digit d is N0PIC + d, so the digits take 99 to 108 and end just before the faces.
static constexpr unsigned N0PIC = 99;
static constexpr unsigned FACE1APIC = 109;
static constexpr unsigned DEADPIC = 130;
static constexpr unsigned GOTGATLINGPIC = 131;
static constexpr unsigned MUTANTBJPIC = 132;

// Sounds of the pick-ups.
static constexpr int GETKEYSND = 12;
static constexpr int GETMACHINESND = 30;
static constexpr int GETAMMOSND = 31;
static constexpr int HEALTH1SND = 33;
static constexpr int HEALTH2SND = 34;
static constexpr int BONUS1SND = 35;
static constexpr int BONUS2SND = 36;
static constexpr int BONUS3SND = 37;
static constexpr int GETGATLINGSND = 38;
static constexpr int BONUS1UPSND = 44;
static constexpr int BONUS4SND = 45;
static constexpr int SLURPIESND = 61;

static StatusSoundRoutines statussound = {SD_PlaySound, SD_SoundPlaying};

// A null member selects the SD_ default for that routine. The returned pair lets a caller put the
// earlier routines back.
StatusSoundRoutines SetStatusSoundRoutines(StatusSoundRoutines routines)
{
    const StatusSoundRoutines previous = statussound;
    statussound.play = routines.play ? routines.play : SD_PlaySound;
    statussound.playing = routines.playing ? routines.playing : SD_SoundPlaying;
    return previous;
}

// The status bar is not drawn while the view fills the screen in a game.
static bool StatusHidden()
{
    return viewsize == 21 && ingame;
}

// x counts 8-pixel columns and y counts pixels down from the top of the 40-pixel bar, both before
// scaling. The shift by 4 halves the side margin and turns it into columns: at width 720 and scale
// 2 it gives 5, so x = 17 lands on column 5 + 34 = 39.
void StatusDrawPic(unsigned x, unsigned y, unsigned pic)
{
    const unsigned s = scaleFactor;
    LatchDrawPicScaledCoord(((screenWidth - 320 * s) >> 4) + x * s, screenHeight - (40 - y) * s, pic);
}

void StatusDrawFace(unsigned pic)
{
    StatusDrawPic(17, 4, pic);
}

// Right-aligns the number in width cells. Short numbers get blanks on the left, so old digits are
// overwritten: 7 in three cells is blank, blank, 7.
void LatchNumber(int x, int y, unsigned width, int number)
{
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%d", number);
    unsigned length = n > 0 ? static_cast<unsigned>(n) : 0;
    while (width > length) {
        StatusDrawPic(static_cast<unsigned>(x), static_cast<unsigned>(y), BLANKPIC);
        x++;
        width--;
    }
    // A number too long for its field loses its leading digits: 1234567 in six cells skips one
    // character and shows 234567.
    const unsigned skip = length > width ? length - width : 0;
    for (unsigned i = skip; i < length; i++) {
        // GUARD: a minus sign (a negative count) shows as a blank, not as the picture before the digits.
        const char c = text[i];
        const unsigned pic = (c >= '0' && c <= '9') ? N0PIC + static_cast<unsigned>(c - '0') : BLANKPIC;
        StatusDrawPic(static_cast<unsigned>(x), static_cast<unsigned>(y), pic);
        x++;
    }
}

void DrawFace()
{
    if (StatusHidden())
        return;
    // The grin comes before the health test, so it stays for as long as the pick-up sound plays,
    // whatever the health.
    if (statussound.playing() == GETGATLINGSND) {
        StatusDrawFace(GOTGATLINGPIC);
    } else if (gamestate.health > 0) {
        // GUARD: health above 100 or a look outside 0 ... 2 (a damaged saved game) stays on the
        // 21 face pictures.
        int band = (100 - gamestate.health) / 16;
        if (band < 0)
            band = 0;
        int look = gamestate.facepic;
        if (look < 0 || look > 2)
            look = 0;
        // Seven health bands of three looks each. Health 100 to 85 is band 0 and 84 starts band 1;
        // health 1 gives 99 / 16 = 6, so look 2 there is 109 + 18 + 2 = 129, the last face.
        StatusDrawFace(FACE1APIC + 3 * static_cast<unsigned>(band) + static_cast<unsigned>(look));
    } else if (LastAttacker && LastAttacker->kind == ak_needle) {
        StatusDrawFace(MUTANTBJPIC);
    } else {
        StatusDrawFace(DEADPIC);
    }
}

void UpdateFace()
{
    // In a demo the grin is held for a fixed number of calls, counted by facetimes, instead of
    // until the sound ends. The number of random draws then does not depend on sound timing.
    if (demorecord || demoplayback) {
        if (facetimes > 0) {
            facetimes--;
            return;
        }
    } else if (statussound.playing() == GETGATLINGSND) {
        return;
    }
    // The count grows with elapsed tics, so a new look becomes likelier the longer the present one
    // has lasted.
    facecount += tics;
    // QUIRK: one random number is drawn every frame (two when the look changes); the built-in
    // demos depend on the exact count.
    if (US_RndT() < facecount) {
        // The shift reduces the random byte to 0 to 3. Since 3 is folded into 1, look 1 covers
        // twice as many random values as look 0 or 2.
        gamestate.facepic = static_cast<int16_t>(US_RndT() >> 6);
        if (gamestate.facepic == 3)
            gamestate.facepic = 1;
        facecount = 0;
        DrawFace();
    }
}

void DrawHealth()
{
    if (StatusHidden())
        return;
    LatchNumber(21, 16, 3, gamestate.health);
}

void DrawLevel()
{
    if (StatusHidden())
        return;
    // Levels are stored from 0 but shown from 1.
    LatchNumber(2, 16, 2, gamestate.level + 1);
}

void DrawLives()
{
    if (StatusHidden())
        return;
    // One cell is enough because GiveExtraMan stops counting at 9.
    LatchNumber(14, 16, 1, gamestate.lives);
}

void DrawScore()
{
    if (StatusHidden())
        return;
    LatchNumber(6, 16, 6, gamestate.score);
}

void DrawWeapon()
{
    if (StatusHidden())
        return;
    // GUARD: no weapon picture outside the four weapons (weapon -1 during the death sequence).
    if (gamestate.weapon < 0 || gamestate.weapon > 3)
        return;
    StatusDrawPic(32, 8, KNIFEPIC + static_cast<unsigned>(gamestate.weapon));
}

void DrawKeys()
{
    if (StatusHidden())
        return;
    // Bit 0 fills the upper slot and bit 1 the lower. GiveKey can also set bits 2 and 3, which
    // have no picture here.
    StatusDrawPic(30, 4, (gamestate.keys & 1) ? GOLDKEYPIC : NOKEYPIC);
    StatusDrawPic(30, 20, (gamestate.keys & 2) ? SILVERKEYPIC : NOKEYPIC);
}

void DrawAmmo()
{
    if (StatusHidden())
        return;
    LatchNumber(27, 16, 2, gamestate.ammo);
}

void TakeDamage(int points, objstruct *attacker)
{
    LastAttacker = attacker;
    if (gamestate.victory)
        return;
    // The lowest difficulty takes a quarter of the damage, rounded down: 10 points become 2, and 3
    // become 0.
    if (gamestate.difficulty == gd_easiest)
        points >>= 2;
    if (!godmode)
        gamestate.health = static_cast<int16_t>(gamestate.health - points);
    if (gamestate.health <= 0) {
        gamestate.health = 0;
        playstate = ps_died;
        killerobj = attacker;
    }
    // The flash uses the points after the difficulty cut, and appears with godmode 1 although no
    // health was lost.
    if (godmode != 2)
        StartDamageFlash(points);
    DrawHealth();
    DrawFace();
}

void HealSelf(int points)
{
    int health = gamestate.health + points;
    if (health > 100)
        health = 100;
    gamestate.health = static_cast<int16_t>(health);
    DrawHealth();
    DrawFace();
}

// At nine lives the count stays put, but the sound still plays.
void GiveExtraMan()
{
    if (gamestate.lives <= 8)
        gamestate.lives++;
    DrawLives();
    statussound.play(BONUS1UPSND);
}

void GivePoints(int points)
{
    gamestate.score += points;
    // A loop, because one award may cross several thresholds; reaching a threshold exactly counts.
    // From 39000 with the next life at 40000, 5000 points give one life and move the threshold to
    // 80000.
    while (gamestate.score >= gamestate.nextlifeat) {
        gamestate.nextlifeat += 40000;
        GiveExtraMan();
    }
    DrawScore();
}

void GiveWeapon(int w)
{
    // Ammunition comes first: GiveAmmo may switch back to selweapon when the count was zero, and a
    // better new weapon must override that. A weapon no better than topweapon gives only the six
    // rounds.
    GiveAmmo(6);
    if (w > gamestate.topweapon) {
        gamestate.topweapon = gamestate.selweapon = gamestate.weapon = w;
        DrawWeapon();
    }
}

void GiveAmmo(int n)
{
    // Tested before the rounds are added, while zero still shows that the player had run out. A
    // nonzero attackstep leaves the current weapon alone.
    if (gamestate.ammo == 0 && gamestate.attackstep == 0) {
        gamestate.weapon = gamestate.selweapon;
        DrawWeapon();
    }
    int ammo = gamestate.ammo + n;
    if (ammo > 99)
        ammo = 99;
    gamestate.ammo = static_cast<int16_t>(ammo);
    DrawAmmo();
}

void GiveKey(int key)
{
    gamestate.keys = static_cast<int16_t>(gamestate.keys | (1 << key));
    DrawKeys();
}

// Adds a treasure's points and counts it found.
static void TakeTreasure(int soundnumber, int points)
{
    statussound.play(soundnumber);
    GivePoints(points);
    gamestate.treasuresfound++;
}

// A case that returns early leaves the item in place with no flash. A case that breaks reaches the
// shared end, which flashes and sets the sprite to -1 to mark the item as taken.
void GetBonus(statstruct *object)
{
    switch (object->itemkind) {
    case st_heal1:
        if (gamestate.health > 10)
            return;
        statussound.play(SLURPIESND);
        HealSelf(1);
        break;
    case st_heal4:
    case st_heal10:
    case st_heal25:
        if (gamestate.health >= 100)
            return;
        statussound.play(object->itemkind == st_heal25 ? HEALTH2SND : HEALTH1SND);
        HealSelf(object->itemkind == st_heal4 ? 4 : object->itemkind == st_heal10 ? 10 : 25);
        break;
    case st_key1:
    case st_key2:
    case st_key3:
    case st_key4:
        statussound.play(GETKEYSND);
        // Relies on the four key kinds being consecutive: st_key1 becomes key 0 and st_key4 key 3.
        GiveKey(object->itemkind - st_key1);
        break;
    case st_treasure100:
        TakeTreasure(BONUS1SND, 100);
        break;
    case st_treasure500:
        TakeTreasure(BONUS2SND, 500);
        break;
    case st_treasure1000:
        TakeTreasure(BONUS3SND, 1000);
        break;
    case st_treasure5000:
        TakeTreasure(BONUS4SND, 5000);
        break;
    case st_ammo8:
    case st_ammo4:
        if (gamestate.ammo >= 99)
            return;
        statussound.play(GETAMMOSND);
        GiveAmmo(object->itemkind == st_ammo8 ? 8 : 4);
        break;
    case st_machinegun:
        statussound.play(GETMACHINESND);
        GiveWeapon(2);
        break;
    case st_chaingun:
        statussound.play(GETGATLINGSND);
        // Used only by UpdateFace during demos; in ordinary play the sound itself holds the grin.
        facetimes = 38;
        GiveWeapon(3);
        if (viewsize != 21)
            StatusDrawFace(GOTGATLINGPIC);
        facecount = 0;
        break;
    case st_extralife:
        statussound.play(BONUS1UPSND);
        // With at least 1 health, adding 99 always reaches the cap of 100.
        HealSelf(99);
        GiveAmmo(25);
        GiveExtraMan();
        gamestate.treasuresfound++;
        break;
    default:
        // GUARD: an item kind no pick-up has (a damaged saved game) is left on the floor.
        return;
    }
    StartBonusFlash();
    object->sprite = -1;
}

// ---- the play screen ----

void DrawPlayScreen()
{
    const unsigned s = scaleFactor;
    // The background goes down first, since the face, numbers, keys and weapon are drawn on top of
    // it.
    VWB_DrawPicScaledCoord(static_cast<int>((screenWidth - 320 * s) >> 1),
                           static_cast<int>(screenHeight - 40 * s), STATUSBARPIC);
    DrawPlayBorder();
    DrawFace();
    DrawHealth();
    DrawLives();
    DrawLevel();
    DrawAmmo();
    DrawKeys();
    DrawWeapon();
    DrawScore();
}

// Sizes shared by the border routines, in screen pixels.
struct BorderGeometry {
    // H is the height above the status bar, m the side margin of the 320-wide layout, and xl, yl
    // the view's top left corner. For a 640 by 400 screen at scale 2 with a 608 by 304 view: H =
    // 320, m = 0, xl = 16, yl = 8.
    int s, sw, sh, vw, vh, H, m, xl, yl;
};

static BorderGeometry Border()
{
    BorderGeometry g;
    g.s = static_cast<int>(scaleFactor);
    g.sw = static_cast<int>(screenWidth);
    g.sh = static_cast<int>(screenHeight);
    g.vw = viewwidth;
    g.vh = viewheight;
    g.H = g.sh - 40 * g.s;
    g.m = (g.sw - 320 * g.s) >> 1;
    g.xl = g.sw / 2 - g.vw / 2;
    g.yl = (g.H - g.vh) / 2;
    return g;
}

// The bevel around the view window.
static void DrawBevel(const BorderGeometry &g)
{
    const int s = g.s;
    // A view as wide as the screen has no room for side edges, so only the line beneath it is
    // drawn.
    if (g.xl == 0) {
        VL_BarScaledCoord(0, g.yl + g.vh, g.vw, s, bordercol - 2);
        return;
    }
    VL_BarScaledCoord(g.xl - s, g.yl - s, g.vw + s, s, 0);
    VL_BarScaledCoord(g.xl, g.yl + g.vh, g.vw + s, s, bordercol - 2);
    VL_BarScaledCoord(g.xl - s, g.yl - s, s, g.vh + s, 0);
    VL_BarScaledCoord(g.xl + g.vw, g.yl - s, s, g.vh + 2 * s, bordercol - 2);
    // The lower left corner, which neither the left nor the bottom bar covers, gets its own shade.
    VL_BarScaledCoord(g.xl - s, g.yl + g.vh, s, s, bordercol - 3);
}

void DrawPlayBorder()
{
    const BorderGeometry g = Border();
    const int s = g.s;
    if (bordercol == 127) {
        VL_BarScaledCoord(0, g.sh - 40 * s, g.m + 8 * s, 40 * s, bordercol);
        VL_BarScaledCoord(g.sw - g.m - 8 * s, g.sh - 40 * s, g.m + 8 * s, 40 * s, bordercol);
    } else {
        DrawStatusBorder(bordercol);
    }
    // A view of full screen height has no border, and yl would be negative here.
    if (g.vh == g.sh)
        return;
    // Order matters: the border colour fills the whole area, the view is then blanked to 0 inside
    // it, and the bevel goes on last.
    VL_BarScaledCoord(0, 0, g.sw, g.H, bordercol);
    VL_BarScaledCoord(g.xl, g.yl, g.vw, g.vh, 0);
    DrawBevel(g);
}

// Repaints only the surroundings and leaves the view's own pixels alone, unlike DrawPlayBorder.
// The bars stop s pixels short of the view to leave room for the bevel.
void DrawPlayBorderSides()
{
    if (viewsize == 21)
        return;
    const BorderGeometry g = Border();
    const int s = g.s;
    if (g.xl != 0) {
        VL_BarScaledCoord(0, 0, g.xl - s, g.H, bordercol);
        // GUARD: the right bar reaches the screen's right edge (sw - (xl + vw + s) = xl - s columns);
        // at xl - 2s the last s columns kept whatever a message or menu had drawn there.
        VL_BarScaledCoord(g.xl + g.vw + s, 0, g.sw - (g.xl + g.vw + s), g.H, bordercol);
    }
    if (g.yl != 0) {
        VL_BarScaledCoord(0, 0, g.sw, g.yl - s, bordercol);
        VL_BarScaledCoord(0, g.yl + g.vh + s, g.sw, g.yl - s, bordercol);
    }
    DrawBevel(g);
}

// The first fill covers everything above the bar, the view included, so the caller has to redraw
// whatever belongs there.
void DrawStatusBorder(uint8_t colour)
{
    const BorderGeometry g = Border();
    const int s = g.s, sw = g.sw, sh = g.sh, m = g.m;
    const int col = colour;
    VL_BarScaledCoord(0, 0, sw, sh - 37 * s, col);
    VL_BarScaledCoord(0, sh - 37 * s, m + 8 * s, 36 * s, col);
    VL_BarScaledCoord(0, sh - 2 * s, sw, 2 * s, col);
    VL_BarScaledCoord(sw - m - 8 * s, sh - 37 * s, m + 8 * s, 36 * s, col);
    // The three pieces form one line under the bar: 9 + 97 = 106, 106 + 161 = 267 and 267 + 44 =
    // 311, which is 9 short of 320 as on the left.
    VL_BarScaledCoord(m + 9 * s, sh - 3 * s, 97 * s, s, col - 1);
    VL_BarScaledCoord(m + 106 * s, sh - 3 * s, 161 * s, s, col - 2);
    VL_BarScaledCoord(m + 267 * s, sh - 3 * s, 44 * s, s, col - 3);
    VL_BarScaledCoord(sw - m - 9 * s, sh - 36 * s, s, 20 * s, col - 2);
    VL_BarScaledCoord(sw - m - 9 * s, sh - 16 * s, s, 14 * s, col - 3);
}

void ShowActStatus()
{
    const BorderGeometry g = Border();
    const int s = g.s;
    const uint8_t *source = grsegs[STATUSBARPIC];
    // GUARD: the status-bar picture is loaded at start-up; without it there is nothing to copy.
    if (source != nullptr) {
        // The picture table starts at chunk 3, so chunk 86 is entry 83.
        const int w = pictable[STATUSBARPIC - 3].width;
        const int h = pictable[STATUSBARPIC - 3].height;
        // Copies the picture without its frame: 9 columns off each side, 4 rows off the top and 3
        // off the bottom. With h = 40 the copy starts 36 rows above the screen bottom and is 33
        // high, ending where the line drawn by DrawStatusBorder begins. The size test keeps the
        // copied area positive.
        if (w > 18 && h > 7)
            VL_MemToScreenScaledCoord(source, w, h, 9, 4, g.m + 9 * s, g.sh - (h - 4) * s, w - 18, h - 7);
    }
    // Cleared for the calls below so that StatusHidden lets them draw even at view size 21. It is
    // set to true afterwards, whatever it was before.
    ingame = false;
    DrawFace();
    DrawHealth();
    DrawLives();
    DrawLevel();
    DrawAmmo();
    DrawKeys();
    DrawWeapon();
    DrawScore();
    ingame = true;
}
