// The view drawn on several threads (the render_threads setting): a pool of worker threads, started on
// first use and kept for the rest of the run, that each draw one part of a frame (a range of view
// columns cast, a band of rows painted, or a band of screen rows converted to the display's colours). Every part writes
// pixels and table entries of its own only, and a frame waits for all of its parts before it goes on,
// so the picture is the one a single thread draws. With the setting at 1 nothing here runs.
#ifndef TARNVALE_EXTRAS_RENDER_THREADS_H
#define TARNVALE_EXTRAS_RENDER_THREADS_H

#include <SDL/SDL.h>

struct ViewDrawing;

// Most parts a frame is split into.
constexpr int kMaxRenderParts = 64;

// One part of a split piece of work: part `part` of `parts`, run by thread `thread` (0 … threads − 1,
// the calling thread being the last), with the caller's context.
using RenderPartTask = void (*)(int part, int parts, int thread, void *context);

// The threads the view is drawn with: the render_threads setting, at most kMaxRenderParts; 0 chooses
// from the screen's size and the cores (see render_threads.cpp). 1 (the default): the main thread alone.
int RenderThreadCount();

// What follows a piece of work on the pool: more pieces of the same frame (the workers look for them a
// moment before they sleep), or nothing until the next frame (they sleep at once).
enum RenderPartsThen
{
    rp_more_follow,
    rp_frame_done
};

// Runs task(part, parts, thread, context) once for every part 0 … parts − 1 on `threads` threads at
// the same time and returns when all are done: the calling thread and threads − 1 of the pool's
// workers (started on the first call that needs them; later calls allocate nothing) each take the
// next part not yet taken until none is left, so a thread that starts late or is held up by the rest
// of the machine takes fewer. threads ≤ 1 runs every part here, in order. A part that throws still
// counts as done and the others run on; once all have, the first exception is rethrown here.
void RunRenderParts(int parts, int threads, RenderPartTask task, void *context,
                    RenderPartsThen then = rp_more_follow);

// The first of `count` items (columns, rows) that part `part` of `parts` takes: the items are dealt
// out in whole units of `unit` as evenly as they go, the last part taking what is left over.
int RenderPartStart(int part, int parts, int count, int unit);

// Ends and joins the workers (the next call of RunRenderParts starts them again). Runs by itself at
// the program's exit.
void StopRenderThreads();

// Draws a drawing of the view (walls, sprites, weapon) on the render threads, the pixels and records
// one thread gives: its columns are cast in parts (each a range of columns starting at a multiple of
// 64, so of 16, with a seen grid of its thread's own, merged into the drawing's afterwards), the
// visible list built on this thread (the game's pass when `ticpass`, see DrawViewScaleds), then each
// band of rows painted and the recorded sprites drawn in its rows. Each thread takes first the bands
// it took the frame before, and the conversion that follows takes them the same way. One thread, or
// no pixels: DrawViewWalls, DrawViewScaleds and DrawViewWeapon here.
void DrawViewOnThreads(ViewDrawing &d, bool ticpass);

// Frames whose wall pass in parts did not join up as one pass and were cast again in one pass.
extern int wallrecasts;

// Copies the 8-bit screen buffer `src` into the display surface `dst` converted to its colours, split
// into bands of rows over the render threads (on this thread alone at 1; a view just painted in bands
// in its own bands, see DrawViewOnThreads), giving the pixels SDL's own blit gives, with fewer passes
// over memory. Does nothing and returns false when the pair is not one it handles (a 32-bit `dst` of
// the same size, unclipped, a plain 256-colour `src`): the caller then blits as usual.
bool RenderThreadsConvert(SDL_Surface *src, SDL_Surface *dst);

// The conversion's colour table: entry i is the 32-bit display pixel of palette index i of `src` in
// the format of `dst`, as SDL's blit builds it. False when `src` has no 256-colour palette.
bool ConversionTable(const SDL_Surface *src, const SDL_Surface *dst, Uint32 table[256]);

#endif
