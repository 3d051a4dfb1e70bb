// Positional sound: the two attenuation tables, the per-channel positions and their re-aiming.
#include "game/positional_sound.h"

#include <SDL/SDL.h>

#include "sound/digitized_sound.h"
#include "sound/sound_manager.h"
#include "world/raycast.h"
#include "world/view_geometry.h"

int32_t leftchannel;
int32_t rightchannel;

volatile channelSoundPos_t channelSoundPos[PositionedChannelCount];

// Rows 8 ... 14 (eight or more tiles ahead or behind) are 8 on both sides whatever the offset.
#define FAR_ROW {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8}

const uint8_t righttable[15][30] = {
    {8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 7, 7, 7, 6, 0, 0, 0, 0, 0, 1, 3, 5, 8, 8, 8, 8, 8, 8, 8, 8},  // 0
    {8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 7, 7, 6, 4, 0, 0, 0, 0, 0, 2, 4, 6, 8, 8, 8, 8, 8, 8, 8, 8},  // 1
    {8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 7, 6, 6, 4, 1, 0, 0, 0, 1, 2, 4, 6, 8, 8, 8, 8, 8, 8, 8, 8},  // 2
    {8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 7, 6, 5, 4, 2, 1, 0, 1, 2, 3, 5, 7, 8, 8, 8, 8, 8, 8, 8, 8},  // 3
    {8, 8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 6, 5, 4, 3, 2, 2, 3, 3, 5, 6, 8, 8, 8, 8, 8, 8, 8, 8, 8},  // 4
    {8, 8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 6, 6, 5, 4, 4, 4, 4, 5, 6, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8},  // 5
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 6, 6, 5, 5, 5, 6, 6, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},  // 6
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 6, 6, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},  // 7
    FAR_ROW, FAR_ROW, FAR_ROW, FAR_ROW, FAR_ROW, FAR_ROW, FAR_ROW,                               // 8 ... 14
};

const uint8_t lefttable[15][30] = {
    {8, 8, 8, 8, 8, 8, 8, 8, 5, 3, 1, 0, 0, 0, 0, 0, 6, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8},  // 0
    {8, 8, 8, 8, 8, 8, 8, 8, 6, 4, 2, 0, 0, 0, 0, 0, 4, 6, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8},  // 1
    {8, 8, 8, 8, 8, 8, 8, 8, 6, 4, 2, 1, 0, 0, 0, 1, 4, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8},  // 2
    {8, 8, 8, 8, 8, 8, 8, 8, 7, 5, 3, 2, 1, 0, 1, 2, 4, 5, 6, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8},  // 3
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 6, 5, 3, 3, 2, 2, 3, 4, 5, 6, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8},  // 4
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 7, 6, 5, 4, 4, 4, 4, 5, 6, 6, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8},  // 5
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 7, 6, 6, 5, 5, 5, 6, 6, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8},  // 6
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 7, 7, 6, 6, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},  // 7
    FAR_ROW, FAR_ROW, FAR_ROW, FAR_ROW, FAR_ROW, FAR_ROW, FAR_ROW,                               // 8 ... 14
};

#undef FAR_ROW

// Whole tiles of a 16.16 value, rounding toward minus infinity (an arithmetic shift done on the
// unsigned pattern, so no negative value is shifted).
static int32_t WholeTiles(int64_t value)
{
    const uint64_t biased = static_cast<uint64_t>(value) + (static_cast<uint64_t>(1) << 63);
    return static_cast<int32_t>(static_cast<int64_t>(biased >> 16) - (static_cast<int64_t>(1) << 47));
}

void SetSoundLoc(int32_t gx, int32_t gy)
{
    // Differences wrap like the game's 32-bit arithmetic; positions on a 64-tile map never do.
    const int32_t dx = static_cast<int32_t>(static_cast<uint32_t>(gx) - static_cast<uint32_t>(viewx));
    const int32_t dy = static_cast<int32_t>(static_cast<uint32_t>(gy) - static_cast<uint32_t>(viewy));

    int32_t depth = WholeTiles(static_cast<int64_t>(FixedMul(dx, viewcos)) - FixedMul(dy, viewsin));
    int32_t side = WholeTiles(static_cast<int64_t>(FixedMul(dx, viewsin)) + FixedMul(dy, viewcos));

    if (side < -15)
        side = -15;
    if (side > 14)
        side = 14;
    if (depth < 0)
        depth = -depth;  // sounds behind are heard like sounds in front
    if (depth > 14)
        depth = 14;

    leftchannel = lefttable[depth][side + 15];
    rightchannel = righttable[depth][side + 15];
}

void PlaySoundLocGlobal(unsigned short sound, int32_t gx, int32_t gy)
{
    SetSoundLoc(gx, gy);
    SD_PositionSound(leftchannel, rightchannel);

    const int started = SD_PlaySound(static_cast<soundnames>(sound));
    if (started == 0)
        return;
    const int channel = started - 1;
    // GUARD: the mixer may own more channels than the eight tracked here; a sound it put on one
    // of those is played but not re-aimed.
    if (channel < 0 || channel >= PositionedChannelCount)
        return;
    // The mixer's thread clears the record when the channel ends (SD_ChannelFinished, under the
    // audio lock), so the record is written under the lock too.
    SDL_LockAudio();
    channelSoundPos[channel].x = gx;
    channelSoundPos[channel].y = gy;
    channelSoundPos[channel].valid = 1;
    SDL_UnlockAudio();
}

void UpdateSoundLoc()
{
    for (int channel = 0; channel < PositionedChannelCount; channel++) {
        // The record is read under the audio lock (the mixer's thread may be clearing it), and
        // used after it is let go: SD_SetPosition may end the program, which must not happen with
        // the device locked.
        SDL_LockAudio();
        const channelSoundPos_t record = {channelSoundPos[channel].valid, channelSoundPos[channel].x,
                                          channelSoundPos[channel].y};
        SDL_UnlockAudio();
        if (!record.valid)
            continue;
        SetSoundLoc(record.x, record.y);
        SD_SetPosition(channel, leftchannel, rightchannel);
    }
}

void ClearSoundLocs()
{
    SDL_LockAudio();
    for (int channel = 0; channel < PositionedChannelCount; channel++) {
        channelSoundPos[channel].valid = 0;
        channelSoundPos[channel].x = 0;
        channelSoundPos[channel].y = 0;
    }
    SDL_UnlockAudio();
}
