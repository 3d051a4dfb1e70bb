// The fizzle fade and Delay.
#include "video/fizzle_fade.h"

#include <vector>

#include "frame/clock.h"
#include "frame/command_line.h"
#include "input/input_manager.h"
#include "video/display.h"

int rndbits_y = 0;
uint32_t rndmask = 0;

const uint32_t rndmasks[9] = {
    0x00012000, // 17 bits
    0x00020400, // 18
    0x00040023, // 19
    0x00090000, // 20
    0x00140000, // 21
    0x00300000, // 22
    0x00420000, // 23
    0x00E10000, // 24
    0x01200000, // 25
};

int log2_ceil(uint32_t n)
{
    int k = 0;
    while (k < 32 && (uint64_t(1) << k) < n)
        k++;
    return k;
}

void VH_Startup()
{
    rndbits_y = log2_ceil(screenHeight);
    int bits = log2_ceil(screenWidth) + rndbits_y;
    if (bits < 17)
        bits = 17;
    else if (bits > 25)
        bits = 25;
    rndmask = rndmasks[bits - 17];
}

void Delay(int tics)
{
    if (tics > 0)
        SleepMilliseconds(uint32_t(tics) * 100 / 7);
}

// The end of every fade: the whole of `source` on the display.
static void ShowWholeSource(SDL_Surface *source)
{
    VL_Present(source, nullptr, 0);
}

// The positions of one frame's batch (both passes of a double-buffered display), (x << 16) | y of
// the source (SDL's rectangles are 16-bit, so no surface is wider or taller than that holds); kept
// between fades so a fade allocates only when a larger batch is first needed.
static std::vector<uint32_t> batch;

bool FizzleFade(SDL_Surface *source, int x1, int y1, unsigned width, unsigned height,
                unsigned frames, bool abortable)
{
    if (!source || !screen)
        return false;

    // GUARD: the rectangle is clipped to both surfaces, so a caller's view window that does not fit
    // the screen cannot make the fade read or write outside them.
    int64_t left = x1 < 0 ? 0 : x1, top = y1 < 0 ? 0 : y1;
    int64_t right = int64_t(x1) + width, bottom = int64_t(y1) + height;
    int64_t maxWidth = source->w < screen->w ? source->w : screen->w;
    int64_t maxHeight = source->h < screen->h ? source->h : screen->h;
    if (right > maxWidth)
        right = maxWidth;
    if (bottom > maxHeight)
        bottom = maxHeight;
    x1 = int(left);
    y1 = int(top);
    width = right > left ? unsigned(right - left) : 0;
    height = bottom > top ? unsigned(bottom - top) : 0;
    // GUARD: at least one position per batch; with none (a tiny rectangle or frames 0) a batch
    // would never advance the register and the fade would never end.
    uint32_t pixperframe = frames ? uint32_t(uint64_t(width) * height / frames) : 0;
    if (pixperframe == 0)
        pixperframe = 1;

    IN_StartAck();
    uint32_t frame = GetTimeCount();
    const uint32_t ymask = (uint32_t(1) << rndbits_y) - 1;
    batch.reserve(size_t(pixperframe) * 2);

    uint32_t rndval = 0, lastrndval = 0;
    bool first = true;
    for (;;)
    {
        if (abortable && IN_CheckAck())
        {
            ShowWholeSource(source);
            return true;
        }
        // GUARD: a close request cuts the dissolve short (the rest is shown at once), so a slow
        // machine's long fizzle does not hold it back; the request stays queued for the caller.
        if (CloseRequestPending())
            break;

        batch.clear();
        rndval = lastrndval;
        bool complete = false;
        for (int p = first ? 1 : 0; p < 2 && !complete; p++)
        {
            for (uint32_t i = 0; i < pixperframe;)
            {
                uint32_t x = rndval >> rndbits_y;
                uint32_t y = rndval & ymask;
                // The feedback is applied when the bit shifted out is 0.
                if (rndval & 1)
                    rndval >>= 1;
                else
                    rndval = (rndval >> 1) ^ rndmask;
                if (x < width && y < height)
                {
                    batch.push_back((uint32_t(x1) + x) << 16 | (uint32_t(y1) + y));
                    i++;
                }
                if (rndval == 0)
                {
                    complete = true;
                    break;
                }
            }
            if (p == 0 || first)
                lastrndval = rndval;
        }
        // The last batch is shown with the whole source below.
        if (complete)
            break;
        if (usedoublebuffering)
            first = false;
        VL_Present(source, batch.data(), batch.size());
        frame++;
        Delay(int32_t(frame - GetTimeCount()));
    }
    ShowWholeSource(source);
    return false;
}
