// The render threads: a pool of workers that wait for a piece of work and, beside the thread that
// hands it out, take its parts one at a time until none is left.
#include "extras/render_threads.h"

#include <algorithm>
#include <cstring>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "extras/settings.h"
#include "frame/command_line.h"
#include "world/level_grid.h"
#include "world/raycast.h"
#include "world/sprites.h"
#include "world/view.h"

namespace {

// A short wait inside a spin loop.
inline void CpuRelax()
{
#if defined(__SSE2__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// How long an idle worker keeps looking for the next piece of work before it sleeps: the pieces of
// one frame (walls, sprites, the colour conversion) follow each other within this, while between
// frames the workers sleep and leave the cores to the rest of the machine.
constexpr auto kWorkerSpin = std::chrono::microseconds(50);
// How long the caller looks for its piece's last part before it sleeps until that is done.
constexpr auto kCallerSpin = std::chrono::microseconds(50);

// The piece of work handed out, in one word so that a thread takes a part of it in one step: the
// piece's number, its threads, its parts and the next part not taken yet.
constexpr int kPartBits = 16, kThreadBits = 8;
constexpr uint64_t kPartMask = (uint64_t{1} << kPartBits) - 1;
constexpr uint64_t kThreadMask = (uint64_t{1} << kThreadBits) - 1;
constexpr int kThreadShift = 2 * kPartBits, kLastShift = 2 * kPartBits + kThreadBits, kPieceShift = kLastShift + 1;

constexpr int NextPart(uint64_t w) { return static_cast<int>(w & kPartMask); }
constexpr int PieceParts(uint64_t w) { return static_cast<int>((w >> kPartBits) & kPartMask); }
constexpr int PieceThreads(uint64_t w) { return static_cast<int>((w >> kThreadShift) & kThreadMask); }
// The piece is the last of a frame: its workers sleep as soon as they are done.
constexpr bool LastOfFrame(uint64_t w) { return ((w >> kLastShift) & 1) != 0; }

class RenderPool {
public:
    ~RenderPool() { Stop(); }

    void Run(int parts, int threads, RenderPartTask task, void *context, bool lastofframe)
    {
        const int workers = threads - 1;
        if (static_cast<int>(threads_.size()) < workers)
            Start(workers);
        task_ = task;
        context_ = context;
        done_.store(0, std::memory_order_relaxed);
        Publish(static_cast<uint64_t>(lastofframe) << kLastShift | static_cast<uint64_t>(threads) << kThreadShift |
                static_cast<uint64_t>(parts) << kPartBits);
        TakeParts(threads - 1, true);
        // The parts still being drawn: wait for them here a little, then asleep until the last one
        // is done (a sleeper is woken sooner on a busy machine than a spinner gets its core back).
        const auto until = std::chrono::steady_clock::now() + kCallerSpin;
        for (int n = 1; done_.load(std::memory_order_acquire) != parts; n++) {
            CpuRelax();
            if ((n & 63) == 0 && std::chrono::steady_clock::now() > until) {
                std::unique_lock<std::mutex> lock(mutex_);
                finished_.wait(lock, [&] { return done_.load(std::memory_order_acquire) == parts; });
                break;
            }
        }
        // Every part has run (a part that threw counts as done); the first exception goes on here.
        std::exception_ptr failure;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            failure.swap(failure_);
        }
        if (failure)
            std::rethrow_exception(failure);
    }

    void Stop()
    {
        if (threads_.empty())
            return;
        stop_.store(true, std::memory_order_relaxed);
        Publish(0);
        for (std::thread &t : threads_)
            t.join();
        threads_.clear();
        stop_.store(false, std::memory_order_relaxed);
    }

private:
    // Hands out a new piece (threads and parts in `fields`) and wakes the sleeping workers.
    void Publish(uint64_t fields)
    {
        const uint64_t piece = (work_.load(std::memory_order_relaxed) >> kPieceShift) + 1;
        work_.store(piece << kPieceShift | fields, std::memory_order_release);
        const int workers = static_cast<int>(threads_.size());
        if (stop_.load(std::memory_order_relaxed)) {
            for (int i = 0; i < workers; i++)
                Wake(i);
            return;
        }
        // Spinning workers see the word change by themselves. The sleepers are woken in a tree: this
        // thread wakes the first two, and each worker, on taking its first part, two more
        // (WakeChildren), so no thread makes more than two of the system calls and the wakes run side
        // by side. A worker that finds every part taken wakes nobody: none is needed.
        for (int i = 0; i < 2 && i < PieceThreads(fields) - 1 && i < workers; i++)
            Wake(i);
    }

    // Wakes worker `index` if it sleeps.
    void Wake(int index)
    {
        Sleeper &s = sleepers_[index];
        bool asleep;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            asleep = s.asleep;
        }
        if (asleep)
            s.wake.notify_one();
    }

    // Worker `index`'s share of waking the workers of the piece in `w` (see Publish).
    void WakeChildren(uint64_t w, int index)
    {
        const int workers = std::min(PieceThreads(w) - 1, static_cast<int>(threads_.size()));
        for (int child = 2 * index + 2; child < 2 * index + 4 && child < workers; child++)
            Wake(child);
    }

    void Start(int workers)
    {
        threads_.reserve(kMaxRenderParts);
        for (int i = static_cast<int>(threads_.size()); i < workers; i++)
            threads_.emplace_back(&RenderPool::Work, this, i);
    }

    // Whether thread `thread` takes parts of the piece in `w`: the caller is its last thread, the
    // workers the ones before.
    static bool TakesPart(uint64_t w, int thread, bool caller)
    {
        return NextPart(w) < PieceParts(w) && (caller ? thread == PieceThreads(w) - 1 : thread < PieceThreads(w) - 1);
    }

    // Takes and runs parts of the current piece as thread `thread` while it has any left (see
    // TakesPart), going on into a piece handed out meanwhile. A part taken keeps its piece (its task
    // and context) in force until the part is reported done. A worker that takes the first part of
    // a piece it takes part in wakes its share of the sleepers first (see Publish); `wokenfor` is the
    // last piece it did so for.
    void TakeParts(int thread, bool caller, uint64_t *wokenfor = nullptr)
    {
        uint64_t w = work_.load(std::memory_order_acquire);
        for (;;) {
            if (!TakesPart(w, thread, caller))
                return;
            const int part = NextPart(w);
            const int parts = PieceParts(w);
            if (!work_.compare_exchange_weak(w, w + 1, std::memory_order_acq_rel, std::memory_order_acquire))
                continue;
            if (wokenfor && (w >> kPieceShift) != *wokenfor) {
                *wokenfor = w >> kPieceShift;
                WakeChildren(w, thread);
            }
            RunPart(part, parts, thread);
            if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == parts) {
                // The last part: the caller may be asleep waiting for it.
                { std::lock_guard<std::mutex> lock(mutex_); }
                finished_.notify_one();
            }
            w = work_.load(std::memory_order_acquire);
        }
    }

    // Runs one part; an exception it throws is kept for the caller (the first of a piece) instead of
    // leaving the thread, so the part still counts as done and the piece's other parts go on.
    void RunPart(int part, int parts, int thread)
    {
        try {
            task_(part, parts, thread, context_);
        } catch (...) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!failure_)
                failure_ = std::current_exception();
        }
    }

    // Worker `index` is thread `index` of every piece run on more than index + 1 threads.
    void Work(int index)
    {
        uint64_t wokenfor = 0;
        for (;;) {
            if (stop_.load(std::memory_order_relaxed))
                return;
            TakeParts(index, false, &wokenfor);
            // Nothing left to take: wait for a new piece with parts for this worker, or the stop. A piece
            // on fewer threads leaves it waiting (a pool started for more threads than a frame uses
            // does not spin its spare workers on every piece).
            const uint64_t seen = work_.load(std::memory_order_acquire);
            if (TakesPart(seen, index, false))
                continue;
            // (The stop may have been handed out before `seen` was read.)
            const auto changed = [&] {
                const uint64_t w = work_.load(std::memory_order_acquire);
                return (w != seen && TakesPart(w, index, false)) || stop_.load(std::memory_order_relaxed);
            };
            // Between the pieces of a frame the next one follows within the spin; after a frame's last
            // piece the next frame is far off, and the worker sleeps at once.
            const auto until = std::chrono::steady_clock::now() + kWorkerSpin;
            bool woken = changed();
            for (int n = 1; !woken && !LastOfFrame(seen); n++) {
                CpuRelax();
                woken = changed();
                if ((n & 63) == 0 && !woken && std::chrono::steady_clock::now() > until)
                    break;
            }
            if (!woken) {
                // The word is stored before a waker looks at `asleep` under the sleeper's lock, and
                // `changed` is read under it too: either this worker sees the new piece or its waker
                // sees it asleep.
                Sleeper &s = sleepers_[index];
                std::unique_lock<std::mutex> lock(s.mutex);
                s.asleep = true;
                s.wake.wait(lock, changed);
                s.asleep = false;
            }
        }
    }

    std::mutex mutex_;  // guards failure_, and the caller's sleep on finished_
    // Worker i sleeps on sleepers_[i].wake while sleepers_[i].asleep (under sleepers_[i].mutex).
    struct alignas(64) Sleeper {
        std::mutex mutex;
        std::condition_variable wake;
        bool asleep = false;
    };
    Sleeper sleepers_[kMaxRenderParts];
    std::condition_variable finished_;  // the caller waits here for its piece's last part
    std::vector<std::thread> threads_;
    std::atomic<uint64_t> work_{0};  // the piece handed out last (see PieceParts)
    std::atomic<int> done_{0};       // its parts done
    std::atomic<bool> stop_{false};
    std::exception_ptr failure_;     // the first exception a part of the current piece threw
    // The piece's task, written before its word and kept until its parts are done.
    RenderPartTask task_ = nullptr;
    void *context_ = nullptr;
};

RenderPool pool;

}  // namespace

// render_threads = 0: a thread for every this many screen pixels, at most kAutoThreadCap and one a core.
// Measured on a 15-core machine (bench_renderer_frame_sizes): at 1920 x 1200, 8 threads draw a frame
// faster than 4 or 15; at 2560 x 1600, 8 and 15 are alike; at 3840 x 2400 all 15 pay.
constexpr unsigned kPixelsPerAutoThread = 280000;
constexpr int kAutoThreadCap = 16;

int RenderThreadCount()
{
    int n = settings::render_threads.Value();
    if (n == 0) {
        // Read once: asking costs a system call or a file read.
        static const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
        const int bysize = static_cast<int>(static_cast<uint64_t>(screenWidth) * screenHeight / kPixelsPerAutoThread);
        n = std::min({cores, kAutoThreadCap, std::max(1, bysize)});
    }
    return std::clamp(n, 1, kMaxRenderParts);
}

void RunRenderParts(int parts, int threads, RenderPartTask task, void *context, RenderPartsThen then)
{
    // GUARD: a piece's word counts at most 65535 parts; more are run on this thread alone.
    if (parts > static_cast<int>(kPartMask))
        threads = 1;
    threads = std::clamp(std::min(threads, parts), 1, kMaxRenderParts);
    if (threads == 1) {
        // As on the pool: every part runs, and the first exception is rethrown once all have.
        std::exception_ptr failure;
        for (int part = 0; part < parts; part++) {
            try {
                task(part, parts, 0, context);
            } catch (...) {
                if (!failure)
                    failure = std::current_exception();
            }
        }
        if (failure)
            std::rethrow_exception(failure);
        return;
    }
    pool.Run(parts, threads, task, context, then == rp_frame_done);
}

int RenderPartStart(int part, int parts, int count, int unit)
{
    if (part >= parts)
        return count;
    const int64_t units = count / unit;
    return static_cast<int>(units * part / parts) * unit;
}

void StopRenderThreads()
{
    pool.Stop();
}

bool ConversionTable(const SDL_Surface *src, const SDL_Surface *dst, Uint32 table[256])
{
    const SDL_Palette *palette = src->format->palette;
    if (!palette || palette->ncolors != 256)
        return false;
    const SDL_PixelFormat *f = dst->format;
    // The display's alpha bits get the buffer's own alpha where the display has any.
    const Uint32 alpha = f->Amask ? src->format->alpha : 0;
    for (int i = 0; i < 256; i++) {
        const SDL_Color &c = palette->colors[i];
        table[i] = (static_cast<Uint32>(c.r) >> f->Rloss) << f->Rshift | (static_cast<Uint32>(c.g) >> f->Gloss) << f->Gshift |
                   (static_cast<Uint32>(c.b) >> f->Bloss) << f->Bshift | (alpha >> f->Aloss) << f->Ashift;
    }
    return true;
}

namespace {

// ---------------------------------------------------------------------------------------------------
// Bands of rows kept by their threads. A large view is painted, its sprites drawn and the screen
// converted in bands of rows, and each thread takes first the bands it took the frame before: a
// band's rows then stay in that thread's cache from the painting to the conversion, rather than pass
// from core to core a line at a time (and a band of rows crosses few pages, where a range of columns
// crosses one a row).

constexpr int kMaxBands = kMaxRenderParts * 4;

struct Bands {
    int count = 0;    // bands of the view's rows (0: no view painted in bands yet)
    int rows = 0;     // the view's rows
    int threads = 0;  // the threads they were dealt out to
    const uint8_t *vbuf = nullptr;  // the view's top-left pixel in the screen buffer last painted
    int pitch = 0;                  // that buffer's bytes a row
    std::atomic<int> owner[kMaxBands];   // the thread that took each band last
    std::atomic<bool> taken[kMaxBands];  // taken in the current round
};
Bands bands;

// The first of the view's rows band `band` holds: whole blocks of 16 rows, the last band the rest.
int BandStart(int band)
{
    return RenderPartStart(band, bands.count, bands.rows, 16);
}

// The view's bands for a drawing `rows` high on `threads` threads: a few a thread, at least 16 rows
// each; dealt out afresh, in runs of neighbours, when either changes.
void SetBands(int rows, int threads)
{
    const int count = std::clamp(std::min(threads * 4, rows / 16), 1, kMaxBands);
    if (count == bands.count && rows == bands.rows && threads == bands.threads)
        return;
    bands.count = count;
    bands.rows = rows;
    bands.threads = threads;
    for (int b = 0; b < count; b++)
        bands.owner[b].store(b * threads / count, std::memory_order_relaxed);
}

// A round over the bands: work(band, thread, context) once for every band.
struct BandRound {
    void (*work)(int band, int thread, const void *context);
    const void *context;
};

// One thread's share of a round: its own bands, then any the others have not taken.
void TakeBands(int, int, int thread, void *context)
{
    const BandRound &round = *static_cast<const BandRound *>(context);
    for (const bool own : {true, false})
        for (int b = 0; b < bands.count; b++) {
            if (own && bands.owner[b].load(std::memory_order_relaxed) != thread)
                continue;
            if (bands.taken[b].exchange(true, std::memory_order_relaxed))
                continue;
            bands.owner[b].store(thread, std::memory_order_relaxed);
            round.work(b, thread, round.context);
        }
}

void RunBands(int threads, void (*work)(int, int, const void *), const void *context, RenderPartsThen then)
{
    for (int b = 0; b < bands.count; b++)
        bands.taken[b].store(false, std::memory_order_relaxed);
    BandRound round{work, context};
    // A session a thread; one that comes late finds the bands taken.
    RunRenderParts(threads, threads, TakeBands, &round, then);
}

// One conversion: the surfaces' pixels and the colour table.
struct Conversion {
    const uint8_t *src;
    int srcpitch;
    uint8_t *dst;
    int dstpitch;
    int width, height;
    Uint32 table[256];
    const uint64_t *pairs;  // the display pixels of two indices (see PairTable), or null
};

Conversion conversion;

// Frames of at least this many pixels are converted two pixels a look-up, through a table of the
// 65,536 index pairs (512 KiB, made again only when the colours change); smaller ones a pixel a
// look-up, where making the table would cost more than it saves.
constexpr long kPairTablePixels = 1024 * 1024;

// The pair table for `table`: entry (second << 8 | first) holds the display pixel of index `first`
// in its low half and that of `second` in its high half, in memory order on either byte order.
const uint64_t *PairTable(const Uint32 table[256])
{
    static std::vector<uint64_t> pairs;
    static Uint32 madefrom[256];
    if (pairs.empty() || std::memcmp(madefrom, table, sizeof madefrom) != 0) {
        pairs.resize(65536);
        std::memcpy(madefrom, table, sizeof madefrom);
        for (int second = 0; second < 256; second++)
            for (int first = 0; first < 256; first++) {
                const Uint32 pixels[2] = {table[first], table[second]};
                std::memcpy(&pairs[static_cast<size_t>(second) << 8 | static_cast<size_t>(first)], pixels, sizeof pixels);
            }
    }
    return pairs.data();
}

// Converts `count` pixels of one row.
inline void ConvertRow(const uint8_t *s, Uint32 *d, int count, const Uint32 *table, const uint64_t *pairs)
{
    int x = 0;
#if defined(__SSE2__)
    // The display is written past the cache (it is read next by the copy to the screen, not by
    // us), 16 bytes at a time once the row is aligned; that halves the memory traffic at large sizes.
    for (; x < count && (reinterpret_cast<uintptr_t>(d + x) & 15) != 0; x++)
        d[x] = table[s[x]];
    if (pairs) {
        // Eight indices in one load, two pixels a look-up: the pair of the low two bytes of a 16-bit
        // lane is that lane's value on a little-endian machine.
        const auto pair = [pairs](uint64_t lanes, int lane) {
            uint64_t w = (lanes >> (16 * lane)) & 0xFFFF;
#if SDL_BYTEORDER != SDL_LIL_ENDIAN
            w = (w >> 8) | ((w & 0xFF) << 8);
#endif
            return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(&pairs[w]));
        };
        for (; x + 8 <= count; x += 8) {
            uint64_t lanes;
            std::memcpy(&lanes, s + x, sizeof lanes);
            _mm_stream_si128(reinterpret_cast<__m128i *>(d + x), _mm_unpacklo_epi64(pair(lanes, 0), pair(lanes, 1)));
            _mm_stream_si128(reinterpret_cast<__m128i *>(d + x + 4), _mm_unpacklo_epi64(pair(lanes, 2), pair(lanes, 3)));
        }
    } else {
        for (; x + 4 <= count; x += 4) {
            const __m128i v = _mm_set_epi32(static_cast<int>(table[s[x + 3]]), static_cast<int>(table[s[x + 2]]),
                                            static_cast<int>(table[s[x + 1]]), static_cast<int>(table[s[x]]));
            _mm_stream_si128(reinterpret_cast<__m128i *>(d + x), v);
        }
    }
#else
    (void)pairs;
#endif
    for (; x < count; x++)
        d[x] = table[s[x]];
}

// The first row of the screen buffer that conversion band `band` holds: the view's band, the first
// widened to the buffer's top and the last to its bottom.
int ConvertBandStart(int band, int top, int height)
{
    if (band <= 0)
        return 0;
    if (band >= bands.count)
        return height;
    return std::min(top + BandStart(band), height);
}

// A band of the conversion, on the thread that painted its rows.
struct BandConversion {
    const Conversion *c;
    int top;  // the view's first row in the buffer
};

// Converts rows y0 … y1 − 1.
void ConvertRowRange(const Conversion &c, int y0, int y1)
{
    for (int y = y0; y < y1; y++)
        ConvertRow(c.src + static_cast<ptrdiff_t>(y) * c.srcpitch,
                   reinterpret_cast<Uint32 *>(c.dst + static_cast<ptrdiff_t>(y) * c.dstpitch), c.width, c.table,
                   c.pairs);
#if defined(__SSE2__)
    // The streamed stores are seen by the other threads once the part is reported done.
    _mm_sfence();
#endif
}

void ConvertBand(int band, int, const void *context)
{
    const BandConversion &b = *static_cast<const BandConversion *>(context);
    ConvertRowRange(*b.c, ConvertBandStart(band, b.top, b.c->height), ConvertBandStart(band + 1, b.top, b.c->height));
}

void ConvertRows(int part, int parts, int, void *context)
{
    const Conversion &c = *static_cast<const Conversion *>(context);
    ConvertRowRange(c, RenderPartStart(part, parts, c.height, 1), RenderPartStart(part + 1, parts, c.height, 1));
}

}  // namespace

bool RenderThreadsConvert(SDL_Surface *src, SDL_Surface *dst)
{
    const int threads = RenderThreadCount();
    if (!src || !dst || src == dst)
        return false;
    if (src->format->BytesPerPixel != 1 || dst->format->BytesPerPixel != 4 || dst->format->palette)
        return false;
    if (src->w != dst->w || src->h != dst->h || (src->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA)) || SDL_MUSTLOCK(src))
        return false;
    const SDL_Rect &clip = dst->clip_rect;
    if (clip.x != 0 || clip.y != 0 || clip.w != dst->w || clip.h != dst->h)
        return false;
    if (!ConversionTable(src, dst, conversion.table))
        return false;
    if (SDL_MUSTLOCK(dst) && SDL_LockSurface(dst) < 0)
        return false;
    conversion.src = static_cast<const uint8_t *>(src->pixels);
    conversion.srcpitch = src->pitch;
    conversion.dst = static_cast<uint8_t *>(dst->pixels);
    conversion.dstpitch = dst->pitch;
    conversion.width = src->w;
    conversion.height = src->h;
    conversion.pairs = static_cast<long>(src->w) * src->h >= kPairTablePixels ? PairTable(conversion.table) : nullptr;
    // A screen whose view was just painted in bands goes in those bands, each first to the thread
    // that painted it; anything else in bands of rows a few times more than threads, so that one held
    // up costs the frame little.
    const ptrdiff_t viewoffset = bands.vbuf - conversion.src;
    if (threads > 1 && bands.count > 1 && bands.vbuf && bands.pitch == src->pitch && viewoffset >= 0 &&
        viewoffset / src->pitch + bands.rows <= src->h && threads == bands.threads) {
        const BandConversion b{&conversion, static_cast<int>(viewoffset / src->pitch)};
        RunBands(threads, ConvertBand, &b, rp_frame_done);
    } else
        RunRenderParts(threads > 1 ? std::min(threads * 4, std::max(src->h, 1)) : 1, threads, ConvertRows, &conversion,
                       rp_frame_done);
    if (SDL_MUSTLOCK(dst))
        SDL_UnlockSurface(dst);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The view in parts: the render threads cast and paint ranges of columns, each starting at a
// multiple of 64 (so of 16 and of 4: a part's first column never copies its height from the column
// before).
// A part starts its first post afresh, where one pass might have continued the post of the column
// before; that gives the same post except on a door that the two columns meet from different grid
// lines, which the parts' ends show, and then the frame is cast again in one pass.

int wallrecasts;

namespace {

// What a part's first and last columns left in the post state.
struct alignas(64) PartEnds {
    int firstside, firsttilehit;
    uintptr_t firstpage;  // postsource − lasttexture: the texture page of the post
    int lastside, lasttilehit;
    uintptr_t lastpage;
    bool failed;          // a page was missing from the file
};
PartEnds partends[kMaxRenderParts * 4];
// The tiles each thread's parts mark.
alignas(64) uint8_t threadseen[kMaxRenderParts][MAPSIZE][MAPSIZE];
// Each thread's column buffer, through which it paints its bands a chunk of columns at a time (see
// PaintViewRows): one a thread rather than the frame's, so it stays in that thread's cache from
// band to band and frame to frame instead of passing between the cores.
std::vector<uint8_t> threadcolumns[kMaxRenderParts];

// The columns of a part come in whole units of this many (the last part takes the rest): a multiple of
// 16 (see above), and of a cache line of the 8-bit rows, so that two threads never write into one
// line of a row and take it from each other's cache.
constexpr int kPartUnit = 64;

// The threads a drawing is drawn with: one per render thread, at least kPartUnit columns each.
int ViewThreads(const ViewDrawing &d)
{
    return std::max(1, std::min(RenderThreadCount(), d.projection.viewwidth / kPartUnit));
}

// The parts a drawing is split into for `threads`: a few per thread, at least kPartUnit columns each.
int ViewParts(const ViewDrawing &d, int threads)
{
    return std::max(1, std::min(threads * 4, d.projection.viewwidth / kPartUnit));
}

uintptr_t PostPage(const RayCaster &r)
{
    return reinterpret_cast<uintptr_t>(r.postsource) - static_cast<uintptr_t>(r.lasttexture);
}

void CastPart(int part, int parts, int thread, void *context)
{
    const ViewDrawing &whole = *static_cast<const ViewDrawing *>(context);
    const int width = whole.projection.viewwidth;
    const int first = RenderPartStart(part, parts, width, kPartUnit);
    const int end = RenderPartStart(part + 1, parts, width, kPartUnit);
    // The part's own drawing: the whole one's, marking its thread's seen grid.
    ViewDrawing d = whole;
    d.seen = threadseen[thread];
    RayCaster caster(d);
    caster.quitonmissingpage = false;
    PartEnds &ends = partends[part];
    caster.lastside = -1;
    caster.CastColumns(first, first + 1);
    ends.firstside = caster.lastside;
    ends.firsttilehit = caster.lasttilehit;
    ends.firstpage = PostPage(caster);
    caster.CastColumns(first + 1, end);
    caster.ScalePost();
    ends.lastside = caster.lastside;
    ends.lasttilehit = caster.lasttilehit;
    ends.lastpage = PostPage(caster);
    ends.failed = caster.pagemissing;
}

// Casts the drawing in parts on `threads` threads; false when one pass must cast it again.
bool CastInParts(ViewDrawing &d, int threads)
{
    const int parts = ViewParts(d, threads);
    for (int t = 0; t < threads; t++)
        std::memset(threadseen[t], 0, sizeof threadseen[t]);
    RunRenderParts(parts, threads, CastPart, &d);

    uint64_t *const marks = reinterpret_cast<uint64_t *>(&d.seen[0][0]);
    for (int t = 0; t < threads; t++) {
        const uint64_t *seen = reinterpret_cast<const uint64_t *>(&threadseen[t][0][0]);
        for (size_t i = 0; i < MAPAREA / sizeof(uint64_t); i++)
            marks[i] |= seen[i];
    }
    bool joined = true;
    for (int p = 0; p < parts; p++)
        if (partends[p].failed)
            joined = false;
    for (int p = 1; p < parts; p++) {
        const PartEnds &before = partends[p - 1], &after = partends[p];
        if (before.lastside == 2 && after.firstside == 2 && before.lasttilehit == after.firsttilehit &&
            before.lastpage != after.firstpage)
            joined = false;
    }
    if (!joined)
        wallrecasts++;
    return joined;
}

// A band of the view: its walls painted (unless they were already), then the recorded sprites over
// them, each in the band's rows.
void PaintBand(int band, int thread, const void *context)
{
    // The band's own drawing: the whole one's, with its thread's column buffer.
    ViewDrawing d = *static_cast<const ViewDrawing *>(context);
    d.columnbuffer = threadcolumns[thread].data();
    const int y0 = BandStart(band), y1 = BandStart(band + 1);
    if (d.wallspending)
        PaintViewRows(d, y0, y1);
    DrawRecordedSprites(d, 0, d.projection.viewwidth, y0, y1);
}

}  // namespace

void DrawViewOnThreads(ViewDrawing &d, bool ticpass)
{
    const int threads = ViewThreads(d);
    if (threads <= 1 || !d.vbuf) {
        DrawViewWalls(d);
        DrawViewScaleds(d, ticpass);
        DrawViewWeapon(d);
        return;
    }
    // A frame cast again in one pass marks the same tiles in the seen grid the parts marked.
    if (!CastInParts(d, threads))
        CastViewWalls(d);

    // The sprites are recorded in order on this thread, then each band of rows is painted and gets
    // the sprites' rows in it. Recording stops however the passes end (a Quit inside one leaves the
    // next frame drawing as usual).
    struct Recording {
        ViewDrawing &d;
        explicit Recording(ViewDrawing &drawing) : d(drawing)
        {
            d.recordsprites = true;
            d.wallspending = true;
            d.numspritedraws = 0;
        }
        ~Recording()
        {
            d.recordsprites = false;
            d.wallspending = false;
            d.numspritedraws = 0;
        }
    } recording(d);
    DrawViewScaleds(d, ticpass);
    DrawViewWeapon(d);

    SetBands(d.projection.viewheight, threads);
    bands.vbuf = d.vbuf;
    bands.pitch = d.vbufPitch;
    const size_t scratch = static_cast<size_t>(kPaintChunkColumns) * static_cast<size_t>(d.columnpitch);
    for (int t = 0; t < threads; t++)
        if (threadcolumns[t].size() < scratch)
            threadcolumns[t].resize(scratch);
    RunBands(threads, PaintBand, &d, rp_more_follow);
}
