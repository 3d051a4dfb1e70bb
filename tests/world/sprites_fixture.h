// A sprite-pass harness for tests and the benchmark: sprite pages held in memory behind the page
// file's page table, a view of a chosen size drawn into a plain buffer, and a wall-height row.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "actors/actor_pool.h"
#include "data/page_file.h"
#include "mkdata/encoders.h"
#include "world/level_grid.h"
#include "world/raycast.h"
#include "world/statics.h"
#include "world/view_geometry.h"

namespace spritetest {

// Sprites the harness provides: a picture per sprite number, the rest empty pages.
constexpr int kSprites = 436;

// A solid 64 x 64 picture of one colour covering columns [c0, c1] and rows [r0, r1].
inline mkdata::Bytes SolidSprite(uint8_t colour, int c0 = 0, int c1 = 63, int r0 = 0, int r1 = 63)
{
    mkdata::Bytes pixels(64 * 64, 0);
    std::vector<bool> opaque(64 * 64, false);
    for (int r = r0; r <= r1; r++)
        for (int c = c0; c <= c1; c++) {
            pixels[r * 64 + c] = colour;
            opaque[r * 64 + c] = true;
        }
    return mkdata::EncodeSprite(pixels, opaque);
}

// A picture whose pixel (row, column) is a pattern of both, with a transparent ring and holes,
// so scaling, clipping and transparency all show in a hash.
inline mkdata::Bytes PatternSprite(int seed)
{
    mkdata::Bytes pixels(64 * 64, 0);
    std::vector<bool> opaque(64 * 64, false);
    for (int r = 0; r < 64; r++)
        for (int c = 0; c < 64; c++) {
            const int dr = r - 32, dc = c - 32;
            const bool inside = dr * dr + dc * dc < 30 * 30 && ((r / 8 + c / 8 + seed) % 5 != 0);
            opaque[r * 64 + c] = inside;
            pixels[r * 64 + c] = static_cast<uint8_t>(16 + ((r * 3 + c * 5 + seed * 37) % 200));
        }
    return mkdata::EncodeSprite(pixels, opaque);
}

class Harness {
public:
    // Pages: sprite n is page n (PMSpriteStart 0).
    explicit Harness(std::vector<mkdata::Bytes> sprites)
    {
        sprites.resize(kSprites);
        size_t total = 0;
        for (const auto &s : sprites)
            total += (s.size() + 1) & ~size_t(1);
        store_.assign(total + 2, 0);
        pages_.resize(kSprites + 1);
        size_t at = 0;
        for (int i = 0; i < kSprites; i++) {
            pages_[i] = store_.data() + at;
            if (!sprites[i].empty())
                std::memcpy(store_.data() + at, sprites[i].data(), sprites[i].size());
            at += (sprites[i].size() + 1) & ~size_t(1);
        }
        pages_[kSprites] = store_.data() + at;
        savedPages_ = PMPages;
        savedChunks_ = ChunksInFile;
        savedSpriteStart_ = PMSpriteStart;
        savedWallheight_ = wallheight;
        savedPixelangle_ = pixelangle;
        PMPages = pages_.data();
        ChunksInFile = kSprites;
        PMSpriteStart = 0;
        BuildTables();
    }
    ~Harness()
    {
        PMPages = savedPages_;
        ChunksInFile = savedChunks_;
        PMSpriteStart = savedSpriteStart_;
        vbuf = nullptr;
        wallheight = savedWallheight_;
        pixelangle = savedPixelangle_;
    }

    // A view of width x height drawn into the harness's buffer, walls everywhere at wallh.
    void SetView(int width, int height, int32_t wallh = 0)
    {
        viewwidth = width;
        viewheight = height;
        centerx = static_cast<int16_t>(width / 2 - 1);
        angles_.assign(width, 0);
        pixelangle = angles_.data();
        CalcProjection(FOCALLENGTH);
        heights_.assign(width, wallh);
        wallheight = heights_.data();
        screen_.assign(static_cast<size_t>(width) * height, 0);
        vbuf = screen_.data();
        vbufPitch = width;
    }

    // The eye at (x, y) 16.16 looking at angle degrees (what CalcViewVariables would leave).
    void SetEye(int32_t x, int32_t y, int angle)
    {
        viewangle = static_cast<int16_t>(angle);
        viewsin = sintable[angle];
        viewcos = costable[angle];
        viewx = x;
        viewy = y;
    }

    uint8_t Pixel(int x, int y) const { return screen_[static_cast<size_t>(y) * viewwidth + x]; }
    std::vector<uint8_t> &Screen() { return screen_; }
    std::vector<int32_t> &Heights() { return heights_; }

    // 64-bit FNV-1a of the view.
    uint64_t Hash() const
    {
        uint64_t h = 1469598103934665603ull;
        for (uint8_t b : screen_) {
            h ^= b;
            h *= 1099511628211ull;
        }
        return h;
    }

private:
    std::vector<uint8_t> store_;
    std::vector<uint8_t *> pages_;
    std::vector<int16_t> angles_;
    std::vector<int32_t> heights_;
    std::vector<uint8_t> screen_;
    uint8_t **savedPages_ = nullptr;
    int savedChunks_ = 0;
    int savedSpriteStart_ = 0;
    int32_t *savedWallheight_ = nullptr;
    int16_t *savedPixelangle_ = nullptr;
};

}  // namespace spritetest
