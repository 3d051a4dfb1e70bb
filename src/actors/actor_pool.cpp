// The actor pool, its active and free lists, spawning and the per-frame state machine.
#include "actors/actor_pool.h"

#include <cstring>

#include "actors/state_table.h"
#include "frame/quit.h"
#include "game/play_loop.h"
#include "video/random_table.h"
#include "world/doors.h"
#include "world/level_grid.h"

// Keeps actors in a fixed array whose records sit either on a doubly linked active list or on a
// free list threaded through prev alone. Spawning moves a record from the free head to the active
// tail, and removal returns it. DoActor then spends the frame's tics on one actor, following its
// rows in statetable and keeping its tile marked in actorat. The record functions at the end turn
// an actor into fixed-layout bytes and back. InitActorList has to run first, because the free list
// starts out null.
objstruct objlist[MAXACTORS];
objstruct *player;
objstruct *newobj;
objstruct *lastobj;
objstruct *objfreelist;
int objcount;
objstruct *obj;

void InitActorList()
{
    for (int i = 0; i < MAXACTORS; i++) {
        // While free, a record's prev means "next free record"; the last one gets null, which
        // GetNewActor takes as an exhausted pool.
        objlist[i].prev = i + 1 < MAXACTORS ? &objlist[i + 1] : nullptr;
        objlist[i].next = nullptr;
    }
    objfreelist = &objlist[0];
    lastobj = nullptr;
    objcount = 0;
    // The free list starts at index 0, so this first call takes objlist[0], making the player the
    // head of the active list.
    GetNewActor();
    player = newobj;
}

void GetNewActor()
{
    if (!objfreelist)
        Quit("GetNewActor: No free spots in objlist!");
    newobj = objfreelist;
    // The free link must be read before the memset below wipes it.
    objfreelist = newobj->prev;
    std::memset(newobj, 0, sizeof *newobj);
    if (lastobj)
        lastobj->next = newobj;
    newobj->prev = lastobj;
    newobj->activity = act_dormant;
    lastobj = newobj;
    objcount++;
}

void RemoveObj(objstruct *gone)
{
    // The player is the list head, so refusing him guarantees that any other active actor has a
    // non-null prev, which the unlinking below dereferences without a test.
    if (gone == player)
        Quit("RemoveObj: Tried to remove the player!");
    gone->state = s_none;
    if (gone == lastobj)
        lastobj = gone->prev;
    else
        gone->next->prev = gone->prev;
    gone->prev->next = gone->next;
    // gone->next is kept: a list walk standing on this record goes on through it.
    gone->prev = objfreelist;
    // The record becomes the free head, so the very next GetNewActor reuses it and clears the kept
    // next link.
    objfreelist = gone;
    objcount--;
}

void SpawnNewObj(unsigned tilex, unsigned tiley, statenum_t state)
{
    GetNewActor();
    newobj->state = state;
    // With a duration of 20 and a roll of 45, the actor starts with 5 tics in a demo and 6
    // otherwise. A state of duration 0 draws no random number, leaving the sequence untouched.
    const int16_t duration = statetable[state].duration;
    if (duration != 0) {
        // Outside demos a new actor never starts at 0, which would hold it in its first state.
        const int r = US_RndT();
        if (demorecord || demoplayback)
            newobj->ticsleft = static_cast<int16_t>(r % duration);
        else
            newobj->ticsleft = static_cast<int16_t>(r % duration + 1);
    } else {
        newobj->ticsleft = 0;
    }
    newobj->tilex = static_cast<uint16_t>(tilex);
    newobj->tiley = static_cast<uint16_t>(tiley);
    // Adding half a tile gives the centre: tile 5 becomes 0x58000.
    newobj->x = static_cast<int32_t>((tilex << 16) + 0x8000);
    newobj->y = static_cast<int32_t>((tiley << 16) + 0x8000);
    newobj->dir = dir_none;
    actorat[tilex][tiley] = ActorAtCell(newobj);
    // Floor codes start at 107; kept in 8 bits, so an ambush tile without a floor neighbour gives 255.
    newobj->area = static_cast<uint8_t>(MapPlaneCode(0, static_cast<int>(tilex), static_cast<int>(tiley)) - FIRSTAREATILE);
}

// Tics left over from the old state are discarded. When an action routine calls this inside
// DoActor's loop, the loop still steps on to the new state's successor and adds that one's
// duration; a call from a think routine leaves the state as set.
void NewState(objstruct *ob, statenum_t state)
{
    ob->state = state;
    ob->ticsleft = statetable[state].duration;
}

// Whether an area number is joined to the player's area.
static bool AreaByPlayer(uint8_t area)
{
    // GUARD: an actor on an ambush tile without a floor neighbour carries area 255 (and a damaged saved
    // game may carry anything); areas outside 0 … 36 are never joined to the player's.
    return area < NUMAREAS && areabyplayer[area];
}

void DoActor(objstruct *ob)
{
    // Returning before the mark is cleared keeps a dormant actor's tile occupied.
    if (ob->activity == act_dormant && !AreaByPlayer(ob->area))
        return;

    // The mark is lifted before the routines run because they may change tilex and tiley; the end
    // of the function marks whichever tile the actor then holds. An OF_MARKIFFREE actor leaves the
    // cell alone, as the mark there may belong to another.
    if (!(ob->flags & (OF_NOMARK | OF_MARKIFFREE)))
        actorat[ob->tilex][ob->tiley] = 0;

    if (ob->ticsleft == 0) {
        // A state without a time limit: only its think routine runs.
        if (statefunc think = statetable[ob->state].think) {
            think(ob);
            // A routine asks for removal by setting s_none; returning here also skips the marking
            // below.
            if (ob->state == s_none) {
                RemoveObj(ob);
                return;
            }
        }
    } else {
        ob->ticsleft = static_cast<int16_t>(static_cast<uint16_t>(ob->ticsleft) - static_cast<uint16_t>(tics));
        // One long frame can pass through several states. With 3 tics left and 10 elapsed,
        // ticsleft is -7; a next state of 5 tics gives -2, so the loop repeats, and one of 20 then
        // leaves 18.
        while (ob->ticsleft <= 0) {
            if (statefunc action = statetable[ob->state].action) {
                action(ob);
                if (ob->state == s_none) {
                    RemoveObj(ob);
                    return;
                }
            }
            // The action belongs to the state being left, and next is read only after it, so a
            // state change made by the action decides the successor.
            ob->state = statetable[ob->state].next;
            if (ob->state == s_none) {
                RemoveObj(ob);
                return;
            }
            const int16_t duration = statetable[ob->state].duration;
            if (duration == 0) {
                // Entering a state without a time limit drops the tics left over.
                ob->ticsleft = 0;
                // Without the break, a ticsleft of 0 would satisfy the loop condition and the
                // untimed state would be left at once.
                break;
            }
            ob->ticsleft = static_cast<int16_t>(static_cast<uint16_t>(ob->ticsleft) + static_cast<uint16_t>(duration));
        }
        // Thinking happens once per frame, for the state finally reached, however many were passed
        // through.
        if (statefunc think = statetable[ob->state].think) {
            think(ob);
            if (ob->state == s_none) {
                RemoveObj(ob);
                return;
            }
        }
    }

    // The flags are read again here, so a change made by a routine this frame already counts.
    if (ob->flags & OF_NOMARK)
        return;
    if ((ob->flags & OF_MARKIFFREE) && actorat[ob->tilex][ob->tiley])
        return;
    actorat[ob->tilex][ob->tiley] = ActorAtCell(ob);
}

// Comparing addresses one by one, instead of subtracting pointers, gives null or a foreign pointer
// a defined result of -1.
int ActorIndex(const objstruct *ob)
{
    for (int i = 0; i < MAXACTORS; i++)
        if (ob == &objlist[i])
            return i;
    return -1;
}

static void PutU8(uint8_t *&p, uint8_t v) { *p++ = v; }
// Low byte first whatever the host's byte order: 0x1234 is stored as 34 12. The pointer is passed
// by reference, so successive calls fill consecutive fields.
static void PutU16(uint8_t *&p, uint16_t v)
{
    *p++ = static_cast<uint8_t>(v);
    *p++ = static_cast<uint8_t>(v >> 8);
}
static void PutU32(uint8_t *&p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        *p++ = static_cast<uint8_t>(v >> (8 * i));
}
static uint8_t GetU8(const uint8_t *&p) { return *p++; }
static uint16_t GetU16(const uint8_t *&p)
{
    const uint16_t v = static_cast<uint16_t>(p[0] | (p[1] << 8));
    p += 2;
    return v;
}
static uint32_t GetU32(const uint8_t *&p)
{
    uint32_t v = 0;
    // Widening to 32 bits before the shift keeps a top byte of 0x80 or more out of the sign bit of
    // an int.
    for (int i = 0; i < 4; i++)
        v |= static_cast<uint32_t>(p[i]) << (8 * i);
    p += 4;
    return v;
}

// Offset of the first list link in the saved layout; everything before it is the actor's own data.
static constexpr int kActorLinkOffset = 65;

// The order and width of these calls are the saved layout, so ReadActorRecord must make the
// matching reads in the same sequence.
void WriteActorRecord(const objstruct *ob, int32_t stateref, uint8_t out[OBJSTRUCT_BYTES])
{
    uint8_t *p = out;
    PutU32(p, static_cast<uint32_t>(ob->activity));
    PutU16(p, static_cast<uint16_t>(ob->ticsleft));
    PutU32(p, static_cast<uint32_t>(ob->kind));
    PutU32(p, static_cast<uint32_t>(stateref));
    PutU32(p, ob->flags);
    PutU32(p, static_cast<uint32_t>(ob->distleft));
    PutU32(p, static_cast<uint32_t>(ob->dir));
    PutU32(p, static_cast<uint32_t>(ob->x));
    PutU32(p, static_cast<uint32_t>(ob->y));
    PutU16(p, ob->tilex);
    PutU16(p, ob->tiley);
    PutU8(p, ob->area);
    PutU16(p, static_cast<uint16_t>(ob->screenx));
    PutU16(p, ob->screenheight);
    PutU32(p, static_cast<uint32_t>(ob->depth));
    PutU32(p, static_cast<uint32_t>(ob->lateral));
    PutU16(p, static_cast<uint16_t>(ob->angle));
    PutU16(p, static_cast<uint16_t>(ob->hitpoints));
    PutU32(p, static_cast<uint32_t>(ob->speed));
    PutU16(p, static_cast<uint16_t>(ob->counter));
    PutU16(p, static_cast<uint16_t>(ob->reacttics));
    PutU16(p, static_cast<uint16_t>(ob->outofsight));
    PutU32(p, 0);  // next: no meaning in a file
    PutU32(p, 0);  // prev
}

// Stopping before the links lets a record already on the active list be filled without disturbing
// its place there.
void ReadActorRecord(objstruct *ob, const uint8_t in[OBJSTRUCT_BYTES], int32_t *stateref)
{
    const uint8_t *p = in;
    ob->activity = static_cast<activity_t>(GetU32(p));
    ob->ticsleft = static_cast<int16_t>(GetU16(p));
    ob->kind = static_cast<actorkind_t>(GetU32(p));
    *stateref = static_cast<int32_t>(GetU32(p));
    ob->flags = GetU32(p);
    ob->distleft = static_cast<int32_t>(GetU32(p));
    ob->dir = static_cast<dir_t>(GetU32(p));
    ob->x = static_cast<int32_t>(GetU32(p));
    ob->y = static_cast<int32_t>(GetU32(p));
    ob->tilex = GetU16(p);
    ob->tiley = GetU16(p);
    ob->area = GetU8(p);
    ob->screenx = static_cast<int16_t>(GetU16(p));
    ob->screenheight = GetU16(p);
    ob->depth = static_cast<int32_t>(GetU32(p));
    ob->lateral = static_cast<int32_t>(GetU32(p));
    ob->angle = static_cast<int16_t>(GetU16(p));
    ob->hitpoints = static_cast<int16_t>(GetU16(p));
    ob->speed = static_cast<int32_t>(GetU32(p));
    ob->counter = static_cast<int16_t>(GetU16(p));
    ob->reacttics = static_cast<int16_t>(GetU16(p));
    ob->outofsight = static_cast<int16_t>(GetU16(p));
}

// The terms are the field widths in writing order. They are summed by hand, so a field added to
// the two functions must be added here and to kActorLinkOffset as well.
static_assert(4 + 2 + 4 + 4 + 4 + 4 + 4 + 4 + 4 + 2 + 2 + 1 + 2 + 2 + 4 + 4 + 2 + 2 + 4 + 2 + 2 + 2 == kActorLinkOffset,
              "the actor's own fields end where the list links begin");
static_assert(kActorLinkOffset + 4 + 4 == OBJSTRUCT_BYTES, "a saved actor record is 73 bytes");
