// Drawing costs of the 2D screens, each next to a roofline measured in the same run:
//   - a full screen at 1920 x 1200 (scale factor 6): CA_CacheScreen of the title picture of the
//     free data set (Huffman expansion plus the scaled copy), the scaled planar copy alone
//     (VL_MemToScreenScaledCoord of the expanded 320 x 200 image), and the roofline: one byte
//     fetched and one pixel stored per screen pixel (a copy of the image already scaled);
//   - 1000 characters of font 1 at scale factor 6 (VWB_DrawPropString), with the roofline: one
//     store per screen pixel of the glyph cells the text covers.
// Figures are nanoseconds per screen pixel (full screen) and per character (text); each roofline
// is printed beside the figures it bounds.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/graphics_file.h"
#include "frame/command_line.h"
#include "frame/startup.h"
#include "mkdata/fixtures.h"
#include "video/display.h"
#include "video/fonts.h"
#include "video/pictures.h"

namespace {

mkdata::TempDir *dataDir = nullptr;
std::vector<uint8_t> titleImage; // the expanded planar 320 x 200 title picture

void OpenScreen()
{
    screenWidth = 1920;
    screenHeight = 1200;
    screenBits = 8;
    fullscreen = false;
    VL_SetVGAPlaneMode();
}

// Roofline of a full screen: per screen pixel one byte fetched and one pixel stored, copying an
// already scaled 1920 x 1200 image into the screen buffer.
std::vector<uint8_t> scaledImage;
void RooflineFullScreen()
{
    uint8_t *pixels = static_cast<uint8_t *>(screenBuffer->pixels);
    const unsigned pitch = screenBuffer->pitch;
    for (unsigned y = 0; y < 1200; y++)
    {
        const uint8_t *src = scaledImage.data() + size_t(y) * 1920;
        uint8_t *dest = pixels + size_t(y) * pitch;
        memcpy(dest, src, 1920);
    }
    benchmark::ClobberMemory();
}

void BM_CacheScreen1920x1200(benchmark::State &state)
{
    for (auto _ : state)
    {
        CA_CacheScreen(TitleScreenChunk);
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_pixel"] = benchmark::Counter(
        double(state.iterations()) * 1920 * 1200, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CacheScreen1920x1200)->Unit(benchmark::kMillisecond);

void BM_ScaledCopy1920x1200(benchmark::State &state)
{
    for (auto _ : state)
    {
        VL_MemToScreenScaledCoord(titleImage.data(), 320, 200, 0, 0);
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_pixel"] = benchmark::Counter(
        double(state.iterations()) * 1920 * 1200, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScaledCopy1920x1200)->Unit(benchmark::kMillisecond);

void BM_RooflineFullScreen1920x1200(benchmark::State &state)
{
    scaledImage.resize(size_t(1920) * 1200);
    for (unsigned y = 0; y < 1200; y++)
        for (unsigned x = 0; x < 1920; x++)
            scaledImage[size_t(y) * 1920 + x] = titleImage[((x / 6) & 3) * 16000 + (y / 6) * 80 + x / 24];
    for (auto _ : state)
        RooflineFullScreen();
    state.counters["ns_per_pixel"] = benchmark::Counter(
        double(state.iterations()) * 1920 * 1200, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RooflineFullScreen1920x1200)->Unit(benchmark::kMillisecond);

// 1000 characters: 25 lines of 40, the letters and digits in turn, each line at its own row.
std::vector<std::string> TextLines()
{
    const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,-!";
    std::vector<std::string> lines;
    for (int i = 0; i < 25; i++)
    {
        std::string line;
        for (int j = 0; j < 40; j++)
            line += letters[(i + j) % 40];
        lines.push_back(line);
    }
    return lines;
}

void BM_Font1Text1000Characters(benchmark::State &state)
{
    fontnumber = 1;
    fontcolor = 15;
    const std::vector<std::string> lines = TextLines();
    for (auto _ : state)
    {
        for (size_t i = 0; i < lines.size(); i++)
        {
            px = 0;
            py = int(i * 8);
            VWB_DrawPropString(lines[i].c_str());
        }
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_char"] = benchmark::Counter(
        double(state.iterations()) * 1000, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Font1Text1000Characters)->Unit(benchmark::kMicrosecond);

// Roofline of the text: one store per screen pixel of every glyph cell (width x height layout
// pixels, each a 6 x 6 block) of the same 1000 characters, without reading the glyphs.
void BM_RooflineText1000Characters(benchmark::State &state)
{
    fontnumber = 1;
    const uint8_t *font = VWL_CurrentFont();
    const int height = VWL_FontHeight(font);
    const std::vector<std::string> lines = TextLines();
    uint8_t *pixels = static_cast<uint8_t *>(screenBuffer->pixels);
    const unsigned pitch = screenBuffer->pitch;
    for (auto _ : state)
    {
        for (size_t i = 0; i < lines.size(); i++)
        {
            int x = 0;
            for (unsigned char c : lines[i])
            {
                const int w = VWL_GlyphWidth(font, c);
                for (int column = 0; column < w; column++, x++)
                {
                    if ((x + 1) * 6 > 1920)
                        continue;
                    for (int row = 0; row < height; row++)
                    {
                        const int y = int(i) * 8 + row;
                        if ((y + 1) * 6 > 1200)
                            break;
                        uint8_t *dest = pixels + size_t(y) * 6 * pitch + size_t(x) * 6;
                        for (int k = 0; k < 6; k++, dest += pitch)
                            memset(dest, 15, 6);
                    }
                }
            }
        }
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_char"] = benchmark::Counter(
        double(state.iterations()) * 1000, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RooflineText1000Characters)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    OpenScreen();
    dataDir = new mkdata::TempDir;
    mkdata::WriteDataSet(dataDir->path());
    mkdata::ScopedChdir here(dataDir->path());
    strcpy(graphext, "bk6");
    CAL_SetupGrFile();
    CA_CacheGrChunk(STARTFONT + 1);
    mkdata::DataSetContent content = mkdata::MakeDataSetContent();
    titleImage = *content.graphics[TitleScreenChunk];

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CAL_ShutdownGrFile();
    delete dataDir;
    return 0;
}
