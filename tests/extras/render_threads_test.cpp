// The render threads: the pool runs every part of a piece once; whole frames drawn with 2, 3, 7 and
// one-a-core threads are the frames one thread draws, byte for byte, with the same state left behind
// (seen tiles, wall heights, the visible list, woken actors, things picked up); the threaded
// conversion to a 32-bit display gives SDL's pixels.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "actors/actor_pool.h"
#include "data/cache.h"
#include "data/page_file.h"
#include "extras/render_threads.h"
#include "extras/settings.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "player/status_bar.h"
#include "hall_test.h"
#include "render_scene.h"
#include "data/cache.h"
#include "game/play_loop.h"
#include "input/input_manager.h"
#include "video/display.h"
#include "video/latches.h"
#include "video/screen_capture.h"
#include "world/level_grid.h"
#include "world/raycast.h"
#include "world/sprites.h"
#include "world/statics.h"

namespace {

// ---------------------------------------------------------------------------------------------------
// The pool

TEST(RenderPool, EveryPartRunsOnceOnAThreadOfItsPiece)
{
    std::mt19937 random(7);
    std::vector<std::atomic<int>> runs(300);
    std::atomic<bool> badthread{false};
    struct Context {
        std::vector<std::atomic<int>> *runs;
        std::atomic<bool> *badthread;
        int threads;
        std::thread::id caller;
    } context{&runs, &badthread, 0, std::this_thread::get_id()};
    const auto task = [](int part, int, int thread, void *p) {
        Context &c = *static_cast<Context *>(p);
        (*c.runs)[static_cast<size_t>(part)]++;
        const bool caller = std::this_thread::get_id() == c.caller;
        // The caller is the last thread; each worker has a number of its own before it.
        if (thread < 0 || (caller ? thread != c.threads - 1 : thread >= c.threads - 1))
            *c.badthread = true;
    };
    for (int round = 0; round < 400; round++) {
        if (round == 200)
            StopRenderThreads();  // started again by the next piece
        const int parts = 1 + static_cast<int>(random() % 300);
        const int threads = 1 + static_cast<int>(random() % 16);
        // Fewer parts than threads: only as many threads as parts take part.
        context.threads = std::min(threads, parts);
        for (auto &r : runs)
            r = 0;
        RunRenderParts(parts, threads, task, &context);
        for (int p = 0; p < 300; p++)
            ASSERT_EQ(runs[static_cast<size_t>(p)], p < parts ? 1 : 0) << "round " << round << " part " << p << " of " << parts;
    }
    EXPECT_FALSE(badthread);
    StopRenderThreads();
}

// A piece needs all of its threads when each part waits for the others: every sleeping worker it
// needs must be woken, also when the workers that wake the others came to the piece straight from
// the last one's parts, and after a frame's last piece, which sends the workers to sleep at once.
TEST(RenderPool, EveryThreadAPieceNeedsIsWoken)
{
    struct Barrier {
        std::atomic<int> started{0};
        std::atomic<bool> timedout{false};
    };
    const auto waitforall = [](int, int parts, int, void *p) {
        Barrier &b = *static_cast<Barrier *>(p);
        b.started.fetch_add(1);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (b.started.load() < parts)
            if (std::chrono::steady_clock::now() > until) {
                b.timedout = true;  // a worker slept through the piece
                return;
            }
    };
    const auto busy = [](int, int, int, void *) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
        while (std::chrono::steady_clock::now() < until) {
        }
    };
    for (int threads : {2, 3, 5, 8, 15, 16}) {
        for (int round = 0; round < 30; round++) {
            // Workers busy with a long piece roll straight into the next one inside their parts.
            RunRenderParts(threads * 3, threads, busy, nullptr, round % 2 ? rp_frame_done : rp_more_follow);
            Barrier barrier;
            RunRenderParts(threads, threads, waitforall, &barrier, rp_frame_done);
            ASSERT_FALSE(barrier.timedout) << threads << " threads, round " << round;
            ASSERT_EQ(barrier.started.load(), threads);
        }
    }
    StopRenderThreads();
}

TEST(RenderPool, AThrowingPartIsCountedTheRestRunAndTheCallerGetsTheException)
{
    // Each round some parts throw (on whichever thread takes them): every part is still taken exactly
    // once, every other part finishes, the caller gets one of the exceptions, and the next piece runs
    // all of its parts before the call returns.
    struct Context {
        std::vector<std::atomic<int>> taken = std::vector<std::atomic<int>>(64);
        std::vector<std::atomic<int>> finished = std::vector<std::atomic<int>>(64);
        int throwevery = 0;  // part p throws when p % throwevery == throwevery - 1; 0: none does
    } context;
    const auto throws = [](int part, int every) { return every != 0 && part % every == every - 1; };
    const auto task = [](int part, int, int, void *p) {
        Context &c = *static_cast<Context *>(p);
        c.taken[static_cast<size_t>(part)]++;
        if (c.throwevery != 0 && part % c.throwevery == c.throwevery - 1)
            throw std::runtime_error("part " + std::to_string(part));
        // Some parts take long, so that the caller is left waiting for the others.
        if (part % 5 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        c.finished[static_cast<size_t>(part)]++;
    };
    const auto reset = [&] {
        for (size_t i = 0; i < context.taken.size(); i++)
            context.taken[i] = context.finished[i] = 0;
    };
    for (int threads : {1, 2, 4, 9}) {
        for (int round = 0; round < 20; round++) {
            const int parts = 8 + round * 2;
            reset();
            context.throwevery = 1 + round % 4;
            std::string caught;
            try {
                RunRenderParts(parts, threads, task, &context);
            } catch (const std::runtime_error &e) {
                caught = e.what();
            }
            ASSERT_EQ(caught.rfind("part ", 0), 0u) << threads << " threads, round " << round << ": no exception";
            const int thrower = std::stoi(caught.substr(5));
            EXPECT_TRUE(throws(thrower, context.throwevery)) << caught;
            for (int p = 0; p < parts; p++) {
                ASSERT_EQ(context.taken[static_cast<size_t>(p)], 1) << threads << " threads, round " << round << ", part " << p;
                ASSERT_EQ(context.finished[static_cast<size_t>(p)], throws(p, context.throwevery) ? 0 : 1)
                    << threads << " threads, round " << round << ", part " << p;
            }
            // The next piece, without throws: all of it done by the time the call returns.
            reset();
            context.throwevery = 0;
            RunRenderParts(parts, threads, task, &context);
            for (int p = 0; p < parts; p++)
                ASSERT_EQ(context.finished[static_cast<size_t>(p)], 1) << "after a throw: " << threads << " threads, part " << p;
            for (int p = parts; p < 64; p++)
                ASSERT_EQ(context.taken[static_cast<size_t>(p)], 0);
        }
    }
    StopRenderThreads();
}

TEST(RenderPool, PartsAreDealtOutInWholeUnits)
{
    struct Case {
        int count, unit, parts;
        std::vector<int> starts;  // parts + 1 entries
    };
    const Case cases[] = {
        {320, 16, 1, {0, 320}},
        {320, 16, 2, {0, 160, 320}},
        {320, 16, 3, {0, 96, 208, 320}},          // 20 units: 6, 7, 7
        {992, 16, 7, {0, 128, 272, 416, 560, 704, 848, 992}},  // 62 units over 7
        {100, 16, 7, {0, 0, 16, 32, 48, 64, 80, 100}},         // 6 units: one part empty, the rest to the last
        {1201, 1, 4, {0, 300, 600, 900, 1201}},
    };
    for (const Case &c : cases)
        for (int p = 0; p <= c.parts; p++)
            EXPECT_EQ(RenderPartStart(p, c.parts, c.count, c.unit), c.starts[static_cast<size_t>(p)])
                << c.count << " in units of " << c.unit << " over " << c.parts << ", part " << p;
}

TEST(RenderPool, ThreadCountFollowsTheSetting)
{
    SettingsReset();
    EXPECT_EQ(RenderThreadCount(), 1);
    settings::render_threads.Change(7);
    EXPECT_EQ(RenderThreadCount(), 7);
    // 0: chosen from the screen's size (a thread for every 280000 pixels), at most 16 and one a core.
    settings::render_threads.Change(0);
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    const unsigned oldwidth = screenWidth, oldheight = screenHeight;
    struct Size {
        unsigned width, height;
        int threads;
    };
    for (const Size &size : {Size{320, 200, 1}, Size{1280, 800, 3}, Size{1920, 1200, 8}, Size{2560, 1600, 14},
                             Size{3840, 2400, 16}, Size{16000, 12000, 16}}) {
        screenWidth = size.width;
        screenHeight = size.height;
        EXPECT_EQ(RenderThreadCount(), std::clamp(std::min(size.threads, cores), 1, kMaxRenderParts))
            << size.width << "x" << size.height;
    }
    screenWidth = oldwidth;
    screenHeight = oldheight;
    SettingsReset();
}

// ---------------------------------------------------------------------------------------------------
// The conversion to the display's colours

// An 8-bit surface of random pixels under a random palette.
SDL_Surface *RandomBuffer(int w, int h, std::mt19937 &random)
{
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 8, 0, 0, 0, 0);
    SDL_Color palette[256];
    for (SDL_Color &c : palette)
        c = {static_cast<Uint8>(random()), static_cast<Uint8>(random()), static_cast<Uint8>(random()), 0};
    SDL_SetColors(s, palette, 0, 256);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            static_cast<uint8_t *>(s->pixels)[y * s->pitch + x] = static_cast<uint8_t>(random());
    return s;
}

TEST(RenderConversion, GivesSdlsPixelsForEveryThirtyTwoBitLayout)
{
    struct Layout {
        Uint32 r, g, b, a;
    };
    const Layout layouts[] = {
        {0x00FF0000, 0x0000FF00, 0x000000FF, 0},           // the usual desktop
        {0x000000FF, 0x0000FF00, 0x00FF0000, 0},           // red and blue exchanged
        {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},  // with alpha
        {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF},  // alpha at the bottom
        {0x00007C00, 0x000003E0, 0x0000001F, 0},           // fewer bits a component in 32
    };
    // The last is over a million pixels: converted two pixels a look-up, through a table made
    // again for each new palette.
    const int sizes[][2] = {{1001, 7}, {3, 2}, {64, 64}, {321, 201}, {1283, 819}};
    std::mt19937 random(11);
    for (int threads : {1, 2, 3, 7}) {
        settings::render_threads.Change(threads);
        for (const Layout &l : layouts)
            for (const auto &size : sizes) {
                SDL_Surface *src = RandomBuffer(size[0], size[1], random);
                SDL_Surface *bySdl = SDL_CreateRGBSurface(SDL_SWSURFACE, size[0], size[1], 32, l.r, l.g, l.b, l.a);
                SDL_Surface *byThreads = SDL_CreateRGBSurface(SDL_SWSURFACE, size[0], size[1], 32, l.r, l.g, l.b, l.a);
                ASSERT_EQ(SDL_BlitSurface(src, nullptr, bySdl, nullptr), 0);
                ASSERT_TRUE(RenderThreadsConvert(src, byThreads));
                for (int y = 0; y < size[1]; y++)
                    ASSERT_EQ(std::memcmp(static_cast<uint8_t *>(bySdl->pixels) + y * bySdl->pitch,
                                          static_cast<uint8_t *>(byThreads->pixels) + y * byThreads->pitch,
                                          static_cast<size_t>(size[0]) * 4),
                              0)
                        << "row " << y << " of " << size[0] << "x" << size[1] << ", red mask " << std::hex << l.r
                        << ", alpha mask " << l.a << std::dec << ", " << threads << " threads";
                SDL_FreeSurface(src);
                SDL_FreeSurface(bySdl);
                SDL_FreeSurface(byThreads);
            }
    }
    SettingsReset();
    StopRenderThreads();
}

TEST(RenderConversion, LeavesToSdlWhatItDoesNotHandle)
{
    std::mt19937 random(3);
    SDL_Surface *src = RandomBuffer(40, 30, random);
    SDL_Surface *rgb32 = SDL_CreateRGBSurface(SDL_SWSURFACE, 40, 30, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_Surface *rgb16 = SDL_CreateRGBSurface(SDL_SWSURFACE, 40, 30, 16, 0xF800, 0x7E0, 0x1F, 0);
    SDL_Surface *smaller = SDL_CreateRGBSurface(SDL_SWSURFACE, 39, 30, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_Surface *paletted = SDL_CreateRGBSurface(SDL_SWSURFACE, 40, 30, 8, 0, 0, 0, 0);

    EXPECT_TRUE(RenderThreadsConvert(src, rgb32)) << "one thread";
    settings::render_threads.Change(4);
    EXPECT_TRUE(RenderThreadsConvert(src, rgb32));
    EXPECT_FALSE(RenderThreadsConvert(src, rgb16));
    EXPECT_FALSE(RenderThreadsConvert(src, smaller));
    EXPECT_FALSE(RenderThreadsConvert(src, paletted));
    EXPECT_FALSE(RenderThreadsConvert(rgb32, rgb32));
    SDL_Rect clip{0, 0, 20, 30};
    SDL_SetClipRect(rgb32, &clip);
    EXPECT_FALSE(RenderThreadsConvert(src, rgb32)) << "a clipped display";
    SDL_SetClipRect(rgb32, nullptr);
    SDL_SetColorKey(src, SDL_SRCCOLORKEY, 0);
    EXPECT_FALSE(RenderThreadsConvert(src, rgb32)) << "a colour key";

    for (SDL_Surface *s : {src, rgb32, rgb16, smaller, paletted})
        SDL_FreeSurface(s);
    SettingsReset();
    StopRenderThreads();
}

// ---------------------------------------------------------------------------------------------------
// Whole frames

// What a frame draws and leaves behind.
struct Frame {
    std::vector<uint8_t> pixels;   // the 8-bit screen, row by row without the pitch's padding
    std::vector<uint8_t> display;  // the display surface, likewise
    std::vector<uint8_t> seen;     // spotvis
    std::vector<int32_t> heights;  // wallheight of every view column
    std::vector<int32_t> visible;  // each visible record: screenx, screenheight, sprite, flags
    std::vector<int32_t> things;   // each actor's flags, activity, screenx, screenheight; each static's sprite
    std::vector<uint8_t> game;     // gamestate's bytes
};

// Rows of a surface without their padding.
std::vector<uint8_t> SurfaceRows(const SDL_Surface *s)
{
    std::vector<uint8_t> rows;
    const size_t bytes = static_cast<size_t>(s->w) * s->format->BytesPerPixel;
    for (int y = 0; y < s->h; y++) {
        const uint8_t *row = static_cast<const uint8_t *>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        rows.insert(rows.end(), row, row + bytes);
    }
    return rows;
}

Frame Capture()
{
    Frame f;
    f.pixels = SurfaceRows(screenBuffer);
    f.display = SurfaceRows(screen);
    f.seen.assign(&spotvis[0][0], &spotvis[0][0] + MAPAREA);
    f.heights.assign(wallheight, wallheight + viewwidth);
    for (const visentry *v = vislist; v < visptr; v++)
        f.visible.insert(f.visible.end(), {v->screenx, v->screenheight, v->sprite, v->flags});
    for (objstruct *ob = player->next; ob; ob = ob->next)
        f.things.insert(f.things.end(), {static_cast<int32_t>(ob->flags), static_cast<int32_t>(ob->activity), ob->screenx,
                                         static_cast<int32_t>(ob->screenheight)});
    for (const statstruct *s = statobjlist; s < laststatobj; s++)
        f.things.push_back(s->sprite);
    const uint8_t *game = reinterpret_cast<const uint8_t *>(&gamestate);
    f.game.assign(game, game + sizeof gamestate);
    return f;
}

// The first index where two tables differ, or -1.
template <typename T>
long FirstDifference(const std::vector<T> &a, const std::vector<T> &b)
{
    if (a.size() != b.size())
        return static_cast<long>(std::min(a.size(), b.size()));
    for (size_t i = 0; i < a.size(); i++)
        if (a[i] != b[i])
            return static_cast<long>(i);
    return -1;
}

void ExpectSameFrame(const Frame &single, const Frame &threaded, const std::string &what)
{
    const long pixel = FirstDifference(single.pixels, threaded.pixels);
    EXPECT_EQ(pixel, -1) << what << ": pixel " << pixel % static_cast<long>(screenWidth) << ", "
                         << pixel / static_cast<long>(screenWidth);
    EXPECT_EQ(FirstDifference(single.display, threaded.display), -1) << what << ": the display's pixels";
    EXPECT_EQ(FirstDifference(single.seen, threaded.seen), -1) << what << ": seen tiles";
    EXPECT_EQ(FirstDifference(single.heights, threaded.heights), -1) << what << ": wall heights";
    EXPECT_EQ(FirstDifference(single.visible, threaded.visible), -1) << what << ": the visible list";
    EXPECT_EQ(FirstDifference(single.things, threaded.things), -1) << what << ": actors and statics";
    EXPECT_EQ(FirstDifference(single.game, threaded.game), -1) << what << ": the game state";
}

struct Pose {
    const char *name;
    double x, y;  // in tiles
    int angle;
};

using renderscene::Global;

class RenderThreadFrames : public renderscene::HallTest {
protected:
    // The hall opened afresh at a size (and view size), the player at a pose, one frame drawn with
    // `threads`.
    static Frame Draw(unsigned width, unsigned height, unsigned bits, const Pose &pose, int threads, int size = 21)
    {
        settings::render_threads.Change(threads);
        renderscene::OpenHall(width, height, bits);
        if (size != 21)
            NewViewSize(size);
        renderscene::PlacePlayer(Global(pose.x), Global(pose.y), pose.angle);
        ThreeDRefresh();
        return Capture();
    }

};

TEST_F(RenderThreadFrames, AreTheFramesOneThreadDrawsAtEverySize)
{
    const Pose poses[] = {
        {"down the hall", 1.5, 7.5, 0},
        {"a guard at arm's length", 5.6, 7.5, 0},
        {"a treasure within reach", 8.5, 3.2, 90},
        {"the half-open door", 29.5, 7.5, 0},
        {"the sliding push wall", 4.5, 9.5, 270},
        {"nose to the wall", 20.5, 1.36, 90},
        {"the yard's free door", 12.5, 14.5, 35},
        {"across the pillars", 30.5, 10.5, 160},
    };
    struct Size {
        unsigned width, height, bits;
        int viewsize;
    };
    // Widths whose views are not a multiple of the parts (992 columns over 3 or 7 threads), a screen
    // wider than its view, an 8-bit display, a view in a window above the status bar.
    const Size sizes[] = {{320, 200, 32, 21}, {640, 400, 8, 21}, {640, 400, 32, 15}, {1000, 700, 32, 21}, {1920, 1200, 32, 21}};
    int sprites = 0, picked = 0;
    for (const Size &size : sizes)
        for (const Pose &pose : poses) {
            const Frame single = Draw(size.width, size.height, size.bits, pose, 1, size.viewsize);
            sprites += static_cast<int>(single.visible.size() / 4);
            picked += gamestate.treasuresfound;
            for (int threads : {2, 3, 7, 0}) {
                const std::string what = std::string(pose.name) + " at " + std::to_string(size.width) + "x" +
                                         std::to_string(size.height) + ", " + std::to_string(threads) + " threads";
                ExpectSameFrame(single, Draw(size.width, size.height, size.bits, pose, threads, size.viewsize), what);
            }
        }
    // The scenes do draw things and pick one up.
    EXPECT_GT(sprites, 5 * 8);
    EXPECT_GT(picked, 0);
}

// What the present step puts on the display is SDL's blit of the 8-bit frame, bit for bit, on one thread
// and on several, whatever the size: widths not a multiple of 16, a view in a border, the full-width
// view above the status bar, the status bar over the whole-screen view (Tab held), and the frame a
// fizzle fade reveals. The 8-bit frame (what ScreenHash and SaveScreenBMP read) is the one thread's.
TEST_F(RenderThreadFrames, TheDisplayHoldsSdlsBlitOfTheFrame)
{
    struct Case {
        unsigned width, height;
        int viewsize;
        bool tab, fizzle;
    };
    const Case cases[] = {
        {330, 206, 21, false, false},  {640, 400, 15, false, false}, {1000, 700, 20, false, false},
        {1001, 627, 21, true, false},  {640, 400, 19, false, true},  {1920, 1200, 21, false, false},
    };
    const Pose pose{"across the pillars", 30.5, 10.5, 160};
    for (const Case &c : cases) {
        std::string single;
        for (int threads : {1, 4}) {
            const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " size " +
                                     std::to_string(c.viewsize) + (c.tab ? " Tab" : "") + (c.fizzle ? " fizzle" : "") +
                                     ", " + std::to_string(threads) + " threads";
            SCOPED_TRACE(what);
            settings::render_threads.Change(threads);
            renderscene::OpenHall(c.width, c.height, 32);
            if (c.viewsize != 21)
                NewViewSize(c.viewsize);
            if (c.tab) {
                LoadLatchMem();
                CA_CacheGrChunk(86);  // the status bar's picture
            }
            renderscene::PlacePlayer(Global(pose.x), Global(pose.y), pose.angle);
            Keyboard[9] = c.tab;
            fizzlein = c.fizzle;
            ThreeDRefresh();
            Keyboard[9] = 0;
            ASSERT_FALSE(fizzlein);
            ASSERT_EQ(screen->format->BitsPerPixel, 32);
            SDL_Surface *bysdl = SDL_CreateRGBSurface(SDL_SWSURFACE, screen->w, screen->h, 32, screen->format->Rmask,
                                                      screen->format->Gmask, screen->format->Bmask, screen->format->Amask);
            ASSERT_EQ(SDL_BlitSurface(screenBuffer, nullptr, bysdl, nullptr), 0);
            size_t wrong = 0;
            for (int y = 0; y < screen->h; y++)
                wrong += std::memcmp(static_cast<uint8_t *>(screen->pixels) + y * screen->pitch,
                                     static_cast<uint8_t *>(bysdl->pixels) + y * bysdl->pitch,
                                     static_cast<size_t>(screen->w) * 4) != 0;
            EXPECT_EQ(wrong, 0u) << "display rows unlike SDL's blit";
            SDL_FreeSurface(bysdl);
            if (threads == 1)
                single = ScreenHash();
            else
                EXPECT_EQ(ScreenHash(), single) << "the 8-bit frame differs from one thread's";
        }
    }
}

TEST_F(RenderThreadFrames, DoorsMetFromBothGridLinesStillGiveOnePassFrames)
{
    // Around the yard's door, which has floor on three sides, neighbouring columns meet the same door
    // across a vertical and a horizontal grid line; where that falls on a boundary between two parts
    // the frame is cast again in one pass.
    settings::render_threads.Change(7);
    renderscene::OpenHall(640, 400, 8);
    const int recastsbefore = wallrecasts;
    int frames = 0;
    for (double x = 10.5; x <= 22.5; x += 0.75)
        for (double y : {13.3, 14.5})
            for (int angle = 0; angle < 180; angle += 4) {
                if (x > 14 && x < 19)
                    continue;  // the ammunition there would be picked up by the first of the two frames
                renderscene::PlacePlayer(Global(x), Global(y), angle);
                settings::render_threads.Change(1);
                ThreeDRefresh();  // wakes and marks what this pose sees, so the next two start alike
                ThreeDRefresh();
                const Frame single = Capture();
                settings::render_threads.Change(7);
                ThreeDRefresh();
                ExpectSameFrame(single, Capture(), "at " + std::to_string(x) + ", " + std::to_string(y) + " angle " + std::to_string(angle));
                frames++;
                if (HasFailure())
                    return;
            }
    EXPECT_GT(frames, 500);
    EXPECT_GT(wallrecasts, recastsbefore) << "no frame met the door from both grid lines across a boundary";
}

TEST_F(RenderThreadFrames, AMissingWallPageEndsTheProgramFromTheMainThreadAsOneThreadDoes)
{
    const Pose pose{"down the hall", 1.5, 7.5, 0};
    std::string messages[2];
    for (int i = 0; i < 2; i++) {
        settings::render_threads.Change(i == 0 ? 1 : 4);
        renderscene::OpenHall(640, 400, 32);
        renderscene::PlacePlayer(Global(pose.x), Global(pose.y), pose.angle);
        const uint16_t kept = vertwall[1];
        vertwall[1] = 30000;
        horizwall[1] = 30000;
        try {
            ThreeDRefresh();
        } catch (const QuitCalled &q) {
            messages[i] = q.message;
        }
        // Quit shut the files down.
        PM_Startup();
        CA_Startup();
        SetupWalls();
        EXPECT_EQ(vertwall[1], kept);
    }
    EXPECT_NE(messages[0], "");
    EXPECT_EQ(messages[1], messages[0]);
    // The threads go on drawing afterwards.
    ExpectSameFrame(Draw(640, 400, 32, pose, 1), Draw(640, 400, 32, pose, 4), "after the missing page");
}

}  // namespace
