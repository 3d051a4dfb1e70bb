// AdLib music: the command-list player and the mixer's music hook that renders the synthesizer,
// ticking music commands at 700 per second and stepping the sound effect every fifth tick.
#ifndef TARNVALE_SOUND_ADLIB_MUSIC_H
#define TARNVALE_SOUND_ADLIB_MUSIC_H

#include <cstdint>

// Music is running.
extern bool sqActive;
// Start of the loaded music's command list, and the next command (4 bytes: reg, value, u16 delay).
extern const uint8_t *sqHack;
extern const uint8_t *sqHackPtr;
// Bytes left in this pass, bytes of the whole sequence (whole commands only).
extern int sqHackLen;
extern int sqHackSeqLen;
// Tick at which the next command is due; ticks since the sequence (re)started.
extern uint32_t sqHackTime;
extern uint32_t alTimeCount;

// Position in 16-bit words of the music whose chunk was released while no other has started since
// (SD_MusicOff returns it while no sequence is loaded); 0 otherwise.
extern int sqReleasedOffset;

// Sample frames per music tick (output rate / 700), set by SD_Startup.
extern int samplesPerMusicTick;
// Sample frames left before the next music tick.
extern int numreadysamples;

// Starts the music in audio chunk `chunk` (261 + music number) from its beginning (music mode 1 only).
void SD_StartMusic(int chunk);

// Starts the music in `chunk` at `startoffs`, a position in 16-bit words returned by SD_MusicOff:
// the commands before it are replayed with no key-on. A position at or past the end ends the
// program with "SD_StartMusic: Illegal startoffs provided!".
void SD_ContinueMusic(int chunk, int startoffs);

// Makes the music chunk at `data` (`size` bytes, as loaded) the current sequence and starts it at
// `startoffs` words, replaying the commands before it without key-on (SD_ContinueMusic's work once
// the chunk is loaded). A chunk without one whole command leaves the music off.
void SD_StartMusicSequence(const uint8_t *data, int32_t size, int startoffs);

// Makes the music hook let go of `block` (an audio chunk about to be freed): music playing from it
// is keyed off and forgotten, under the audio lock, so no later hook call reads the block; only its
// position is kept (sqReleasedOffset). Music from any other block goes on. Null does nothing.
void SD_ReleaseMusicBlock(const uint8_t *block);

// Resumes the music where it stands.
void SD_MusicOn();

// Pauses the music, keys the music channels off; returns the position in 16-bit words from the
// start of the command list (of a released chunk: where it stood when it was released).
int SD_MusicOff();

// In music mode 1, SD_MusicOff (there is no gradual fade).
void SD_FadeOutMusic();

// True while music plays in music mode 1.
bool SD_MusicPlaying();

// The mixer's music hook: fills `len` bytes of interleaved stereo signed 16-bit output at `stream`.
void SDL_IMFMusicPlayer(void *udata, uint8_t *stream, int len);

// Resets the hook's clocks (tick counter, effect counter, ready frames) to their start values.
void SDL_ResetMusicClock();

#endif
