// Placeholder sound: PC-speaker and AdLib effects, AdLib music and digitized sounds.
#pragma once

#include <vector>

#include "mkdata/encoders.h"

namespace mkdata {

// The 288 audio chunks: 87 PC-speaker effects, 87 AdLib effects, 87 empty digitized-sound
// slots, 27 music pieces (looping note sequences on synthesizer channels 1..8).
std::vector<Bytes> MakeAudioChunks();
// One music piece as register commands (piece 0..26).
std::vector<MusicCommand> MakeMusicCommands(int piece);
// The digitized sounds (unsigned 8-bit, 7042 Hz): `count` distinct short sounds.
std::vector<Bytes> MakeDigitizedSounds(int count = 47);

}  // namespace mkdata
