// The cache manager's start-up and shut-down, which cover the map, graphics and audio files, and its
// small file helpers.
#ifndef TARNVALE_DATA_CACHE_H
#define TARNVALE_DATA_CACHE_H

#include <cstdint>

#include "data/audio_file.h"
#include "data/graphics_file.h"
#include "data/map_file.h"

// Size of the shared scratch buffer for compressed data.
constexpr int BufferSegBytes = 4096;
// Scratch buffer for compressed data of up to 4096 bytes, shared by the map and graphics readers.
extern uint8_t bufferseg[BufferSegBytes];

// CAL_SetupMapFile, CAL_SetupGrFile, CAL_SetupAudioFile in this order, then mapon = -1.
void CA_Startup();
// Closes the three data files and frees everything the cache holds; harmless when not started.
void CA_Shutdown();

// Reads the whole file `filename` into a new block (malloc, one zero byte stored after the data so
// text can be scanned safely) stored through `ptr`. Returns false, with *ptr null, when the file cannot
// be opened or nothing could be read. `size` (when not null) receives the byte count.
bool CA_LoadFile(const char *filename, void **ptr, int32_t *size = nullptr);

// Writes `length` bytes to `filename`: a stale "<filename>.tmp" is removed, the bytes go to that
// temporary file afresh, which is flushed to disk and renamed over the old file, then the directory is
// flushed. Returns false (errno tells why) when the file cannot be written; the old file is then
// unchanged and no temporary file is left.
bool CA_WriteFile(const char *filename, const void *ptr, int32_t length);

// Ends the program with "Can't open " + name + "!\n".
[[noreturn]] void CA_CannotOpen(const char *name);

// ---- Helpers of the data-file readers ----
// Opens `name` read-only in the current directory; -1 when it cannot be opened or is not a plain file.
int CAL_OpenFile(const char *name);
// Closes `*handle` if open and sets it to -1.
void CAL_CloseFile(int *handle);
// Size in bytes of an open file; -1 when it cannot be taken.
int64_t CAL_FileSize(int handle);
// Reads exactly `length` bytes at `offset`; false on any error or a short read.
bool CAL_ReadAt(int handle, int64_t offset, void *dest, size_t length);
// malloc that never returns null: failure ends the program with "Out of memory at %s:%i" (`file`,
// `line` of the caller). A size of 0 allocates one byte.
void *CAL_Allocate(size_t size, const char *file, int line);
#define CA_ALLOCATE(size) CAL_Allocate((size), __FILE__, __LINE__)

#endif
