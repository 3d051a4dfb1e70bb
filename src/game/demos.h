// Demos: the player's controls, one 3-byte record per frame of exactly 4 tics, recorded into a buffer
// and saved as a demo file, or played back from a built-in demo (graphics chunks 139 … 142) or a
// demo file through the normal play loop. The play loop's control polling reads and writes the
// frame records (PollControls, game/play_loop.h); this module owns the format and the sessions.
//
// Format (little-endian bytes), the same in demo files and demo chunks:
//   0      map number: episode × 10 + level of the recorded level (0 … 59); played back with
//          episode 0 and that number as the level
//   1 … 2  length of the whole demo in bytes, header included (uint16)
//   3      0 (not read)
//   4 …    frame records: button bits of buttons 0 … 7, then controlx and controly per tic as signed
//          bytes, until the length is reached
#ifndef TARNVALE_GAME_DEMOS_H
#define TARNVALE_GAME_DEMOS_H

#include <cstddef>
#include <cstdint>

constexpr int DEMOHEADERBYTES = 4;     // bytes before the first frame record
constexpr int DEMOFRAMEBYTES = 3;      // bytes of one frame record
// Frames a recording holds before it stops by itself: the buffer less the header and the 8-byte
// margin the recorder keeps at its end (2727 frames, 10908 tics).
constexpr int DEMOMAXFRAMES = (8192 - DEMOHEADERBYTES - 8 + DEMOFRAMEBYTES - 1) / DEMOFRAMEBYTES;

// Asks for a level (1 … 60), plays it at difficulty 3 while recording, then asks for the demo number
// and saves the recording (title loop, debug mode with Tab held).
void RecordDemo();
// Opens a recording of map `levelnumber` (episode × 10 + level): allocates the 8192-byte demobuffer,
// writes the map number and sets demorecord.
void StartDemoRecord(int levelnumber);
// Closes the recording: completes the header, asks for the demo number 0 … 9 and writes the demo to
// demoname with that digit ("DEMO3." + extension); a cancelled or other answer writes nothing. Frees the
// buffer.
void FinishDemoRecord();
// Plays built-in demo `demonumber` (0 … 3, chunk 139 + number) at difficulty 3. Afterwards playstate
// tells how it ended: ps_abort when a key interrupted it.
void PlayDemo(int demonumber);

// Checks the header of a demo of `size` bytes at `demo` against the maps of the data set. Returns null
// when it can be played, with the map number and the usable length (header included, cut to the data and
// to whole frame records) in *mapnum and *length; otherwise a message saying what is wrong.
const char *CheckDemo(const uint8_t *demo, size_t size, int *mapnum, int32_t *length);
// Plays the demo file `filename` (the format above) as PlayDemo plays a built-in one. A file that
// cannot be read or does not hold a playable demo is refused: false, with a message naming the file in
// `message` (`messagesize` bytes), and nothing is played.
bool PlayDemoFile(const char *filename, char *message, size_t messagesize);

#endif
