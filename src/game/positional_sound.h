// Positional sound: a sound at a map position is heard louder on the side of the listener it comes
// from and fainter with distance, and playing sounds are re-aimed every frame.
#ifndef TARNVALE_GAME_POSITIONAL_SOUND_H
#define TARNVALE_GAME_POSITIONAL_SOUND_H

#include <cstdint>

// Attenuation steps (0 full ... 8) of the last SetSoundLoc, left and right.
extern int32_t leftchannel;
extern int32_t rightchannel;

// Rows: distance ahead or behind in whole tiles 0 ... 14; columns: sideways offset + 15
// (-15 far left ... +14 right).
extern const uint8_t lefttable[15][30];
extern const uint8_t righttable[15][30];

// Where the sound on one mixer channel is: valid while it plays a positioned sound, 16.16 x and y.
struct channelSoundPos_t {
    int32_t valid;
    int32_t x;
    int32_t y;
};

// Mixer channels tracked (0 ... 7).
constexpr int PositionedChannelCount = 8;

// One record per mixer channel; valid is cleared by the channel-finished notification.
extern volatile channelSoundPos_t channelSoundPos[PositionedChannelCount];

// Computes leftchannel / rightchannel for a sound at the 16.16 position (gx, gy).
void SetSoundLoc(int32_t gx, int32_t gy);

// Plays sound `sound` at the 16.16 position (gx, gy), tracking it if it went to a mixer channel.
void PlaySoundLocGlobal(unsigned short sound, int32_t gx, int32_t gy);

// Re-aims every positioned sound still playing (once per frame, after the view is drawn).
void UpdateSoundLoc();

// Forgets every tracked position (level start, shut-down).
void ClearSoundLocs();

#endif
