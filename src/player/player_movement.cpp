// Player movement and the use action.
//
// Positions are 16.16 global units; angles whole degrees counter-clockwise from east; speeds 16.16 per
// Thrust call (the control deltas are already multiplied by the frame's tics).
#include "player/player_movement.h"

#include "actors/actor_pool.h"
#include "actors/death_cam.h"
#include "actors/state_table.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "sound/sound_manager.h"
#include "world/doors.h"
#include "world/level_grid.h"
#include "world/push_walls.h"
#include "world/view_geometry.h"

int32_t thrustspeed = 0;
int16_t anglefrac = 0;
bool noclip = false;

static const int SND_BUMP = 0;        // walking into a wall
static const int SND_NOTHING = 20;    // use with nothing to use
static const int SND_LEVELDONE = 40;  // the elevator switch

static const int32_t RUNSTRAFE = 10500;    // keyboard strafe speed per tic, running
static const int32_t WALKSTRAFE = 5250;    // keyboard strafe speed per tic, walking
static const int32_t ANGLESCALE = 20;      // controlx units per degree of turn
static const int32_t MOVESCALE = 150;      // speed per unit of controlx / forward controly
static const int32_t BACKMOVESCALE = 100;  // speed per unit of backward controly

static const uint8_t DOORMARK = 0x80;      // tilemap bit of a door tile

static bool InsideMap(int x, int y)
{
    return x >= 0 && y >= 0 && x < MAPSIZE && y < MAPSIZE;
}

// Tile of a 16.16 coordinate; −1 for a negative one (off the map).
static int TileOf(int32_t global)
{
    return global < 0 ? -1 : (global >> 16);
}

// angle + delta wrapped once into 0 … 359.
static int WrapAngle(int angle)
{
    if (angle >= ANGLES)
        angle -= ANGLES;
    if (angle < 0)
        angle += ANGLES;
    return angle;
}

void SpawnPlayer(int tilex, int tiley, int dir)
{
    player->kind = ak_player;
    player->activity = act_awake;
    player->tilex = static_cast<uint16_t>(tilex);
    player->tiley = static_cast<uint16_t>(tiley);
    player->x = (static_cast<int32_t>(tilex) << 16) + 0x8000;
    player->y = (static_cast<int32_t>(tiley) << 16) + 0x8000;
    player->state = s_player;
    int angle = (1 - dir) * 90;
    if (angle < 0)
        angle += ANGLES;
    player->angle = static_cast<int16_t>(angle);
    player->flags = OF_NOMARK;
    Thrust(0, 0);  // tile, area and the exit check
    InitAreas();
}

int32_t FixedByFracOrig(int32_t a, int32_t b)
{
    bool negative = false;
    int64_t aa = a;
    int64_t bb = b;
    if (bb == 0x10000)
        bb = 0xFFFF;
    else if (bb == -0x10000)
    {
        bb = 0xFFFF;
        negative = true;
    }
    else if (bb < 0)
    {
        bb = -bb;
        negative = true;
    }
    if (aa < 0)
    {
        aa = -aa;
        negative = !negative;
    }
    // Both factors are now non-negative and below 2^32, so the product is too and fits 64 bits.
    const uint32_t r = static_cast<uint32_t>((static_cast<uint64_t>(aa) * static_cast<uint64_t>(bb)) >> 16);
    return negative ? static_cast<int32_t>(0u - r) : static_cast<int32_t>(r);
}

bool TryMove(objstruct *ob)
{
    int xl = TileOf(ob->x - PLAYERSIZE);
    int yl = TileOf(ob->y - PLAYERSIZE);
    int xh = TileOf(ob->x + PLAYERSIZE);
    int yh = TileOf(ob->y + PLAYERSIZE);

    for (int y = yl; y <= yh; y++)
    {
        for (int x = xl; x <= xh; x++)
        {
            if (!InsideMap(x, y))  // GUARD: off the map is solid (a map with floor on its edge)
                return false;
            const uintptr_t check = actorat[x][y];
            if (check == 0 || ActorAtIsActor(check))
                continue;
            if (tilemap[x][y] == PWALLMARK && x == pwallx && y == pwally)
            {
                // The moving push wall's back tile is solid only where the wall still covers it.
                const int32_t p = pwallpos;
                switch (pwalldir)
                {
                case 0:  // north
                    if (ob->y - PLAYERSIZE <= (static_cast<int32_t>(pwally) << 16) + ((63 - p) << 10))
                        return false;
                    break;
                case 3:  // west
                    if (ob->x - PLAYERSIZE <= (static_cast<int32_t>(pwallx) << 16) + ((63 - p) << 10))
                        return false;
                    break;
                case 1:  // east
                    if (ob->x + PLAYERSIZE >= (static_cast<int32_t>(pwallx) << 16) + (p << 10))
                        return false;
                    break;
                case 2:  // south
                    if (ob->y + PLAYERSIZE >= (static_cast<int32_t>(pwally) << 16) + (p << 10))
                        return false;
                    break;
                default:
                    return false;
                }
            }
            else
                return false;
        }
    }

    // Living actors within a tile of the body block it.
    if (xl > 0)
        xl--;
    if (yl > 0)
        yl--;
    if (xh < MAPSIZE - 1)
        xh++;
    if (yh < MAPSIZE - 1)
        yh++;
    for (int y = yl; y <= yh; y++)
    {
        for (int x = xl; x <= xh; x++)
        {
            const uintptr_t check = actorat[x][y];
            if (!ActorAtIsActor(check))
                continue;
            const objstruct *other = ActorAtObject(check);
            if (other == player || (other->flags & OF_SHOOTABLE) == 0)
                continue;
            const int64_t deltax = static_cast<int64_t>(ob->x) - other->x;
            const int64_t deltay = static_cast<int64_t>(ob->y) - other->y;
            if (deltax >= -0x10000 && deltax <= 0x10000 && deltay >= -0x10000 && deltay <= 0x10000)
                return false;
        }
    }
    return true;
}

void ClipMove(objstruct *ob, int32_t xmove, int32_t ymove)
{
    const int32_t basex = ob->x;
    const int32_t basey = ob->y;

    ob->x = basex + xmove;
    ob->y = basey + ymove;
    if (TryMove(ob))
        return;

    // No-clip walks through walls, but never within two tiles of the map edge.
    if (noclip && ob->x > 0x20000 && ob->x <= 0x3EFFFF && ob->y > 0x20000 && ob->y <= 0x3EFFFF)
        return;

    if (!SD_SoundPlaying())
        SD_PlaySound(SND_BUMP);

    ob->x = basex + xmove;
    ob->y = basey;
    if (TryMove(ob))
        return;

    ob->x = basex;
    ob->y = basey + ymove;
    if (TryMove(ob))
        return;

    ob->x = basex;
    ob->y = basey;
}

void VictoryTile()
{
    // From now on the player's think routine turns the view towards the running figure instead of
    // reading the controls.
    SpawnBJVictory();
    gamestate.victory = 1;
}

void Thrust(int angle, int32_t speed)
{
    thrustspeed += speed;
    if (speed > MAXTHRUST)
        speed = MAXTHRUST;

    angle = WrapAngle(angle);  // callers pass 0 … 359 already
    int32_t xmove, ymove;
    if (demorecord || demoplayback)
    {
        xmove = FixedByFracOrig(speed, costable[angle]);
        ymove = -FixedByFracOrig(speed, sintable[angle]);
    }
    else
    {
        xmove = FixedMul(speed, costable[angle]);
        ymove = -FixedMul(speed, sintable[angle]);
    }

    ClipMove(player, xmove, ymove);

    player->tilex = static_cast<uint16_t>(player->x >> 16);
    player->tiley = static_cast<uint16_t>(player->y >> 16);
    if (!InsideMap(player->tilex, player->tiley))  // GUARD: TryMove keeps the body on the map
        return;
    player->area = static_cast<uint8_t>(MapPlaneCode(0, player->tilex, player->tiley) - FIRSTAREATILE);
    if (MapPlaneCode(1, player->tilex, player->tiley) == EXITTILE)
        VictoryTile();
}

void ControlMovement(objstruct *ob)
{
    thrustspeed = 0;
    const int angle = ob->angle;
    const int32_t strafespeed = tics * (buttonstate[btn_run] ? RUNSTRAFE : WALKSTRAFE);

    if (buttonstate[btn_strafeleft])
        Thrust(WrapAngle(angle + 90), strafespeed);
    if (buttonstate[btn_straferight])
        Thrust(WrapAngle(angle - 90), strafespeed);

    if (buttonstate[btn_strafe])
    {
        if (controlx > 0)
            Thrust(WrapAngle(ob->angle - 90), controlx * MOVESCALE);
        else if (controlx < 0)
            Thrust(WrapAngle(ob->angle + 90), -controlx * MOVESCALE);
    }
    else
    {
        // Turning: whole degrees from the accumulated input, the remainder carried to the next frame.
        anglefrac = static_cast<int16_t>(static_cast<uint16_t>(anglefrac) + static_cast<uint16_t>(controlx));
        const int units = anglefrac / ANGLESCALE;
        anglefrac = static_cast<int16_t>(anglefrac - units * ANGLESCALE);
        int newangle = ob->angle - units;
        if (newangle >= ANGLES)
            newangle -= ANGLES;
        if (newangle < 0)
            newangle += ANGLES;
        ob->angle = static_cast<int16_t>(newangle);
    }

    if (controly < 0)
        Thrust(ob->angle, -controly * MOVESCALE);
    else if (controly > 0)
        Thrust(WrapAngle(ob->angle + 180), controly * BACKMOVESCALE);
}

void Cmd_Use()
{
    int checkx = player->tilex;
    int checky = player->tiley;
    int dir;
    bool elevatorok;
    const int angle = player->angle;
    if (angle <= 44 || angle > 315)
    {
        checkx++;
        dir = 1;  // east
        elevatorok = true;
    }
    else if (angle <= 134)
    {
        checky--;
        dir = 0;  // north
        elevatorok = false;
    }
    else if (angle <= 224)
    {
        checkx--;
        dir = 3;  // west
        elevatorok = true;
    }
    else
    {
        checky++;
        dir = 2;  // south
        elevatorok = false;
    }

    if (!InsideMap(checkx, checky))  // GUARD: nothing to use beyond the map edge
    {
        SD_PlaySound(SND_NOTHING);
        return;
    }

    const uint8_t tile = tilemap[checkx][checky];
    if (MapPlaneCode(1, checkx, checky) == PUSHABLETILE)
    {
        // The push wall does not look at buttonheld: holding use keeps pushing the next one faced.
        PushWall(checkx, checky, dir);
        return;
    }
    // GUARD: the switch wall may also frame a door and carry the jamb bit; it is still the switch.
    const bool isswitch = (tile & DOORMARK) == 0 && (tile & 0x3F) == ELEVATORTILE;
    if (!buttonheld[btn_use] && isswitch && elevatorok)
    {
        buttonheld[btn_use] = true;
        tilemap[checkx][checky]++;  // the thrown-switch texture
        const bool secret = MapPlaneCode(0, player->tilex, player->tiley) == FIRSTAREATILE;
        playstate = secret ? ps_secretlevel : ps_completed;
        SD_PlaySound(SND_LEVELDONE);
        SD_WaitSoundDone();
    }
    else if (!buttonheld[btn_use] && (tile & DOORMARK))
    {
        buttonheld[btn_use] = true;
        OperateDoor(tile & ~DOORMARK);
    }
    else
        SD_PlaySound(SND_NOTHING);
}
