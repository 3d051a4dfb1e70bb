// Fuzz target: a built-in demo (graphics chunk 139) played back as the title loop plays it. The
// engine runs on the full placeholder data set; every input becomes the expanded demo chunk (raw, or
// as byte edits and cuts of the data set's own first demo), which is coded into vgagraph in place of
// the old one, and PlayDemo(0) plays it: header, map number, length and frame records all come from
// the input. A damaged demo must be refused through a Quit naming vgagraph, or play no more frames
// than its data holds and end with the play loop's flags cleared.
#include "fuzz_support.h"

#include "fuzz_engine.h"
#include "data/graphics_file.h"
#include "game/demos.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "input/input_manager.h"

namespace {

// Longest demo taken from an input: 16 frames after the header (64 tics of play), so a run stays
// short: the header, the end of the data and every kind of frame record are met within them, and
// each further frame is the play loop's work (a view drawn, the actors moved), not the demo's.
const size_t kMaxDemoBytes = DEMOHEADERBYTES + 16 * DEMOFRAMEBYTES;

uint32_t sleeps = 0;

// Every virtual sleep during playback. Nothing is pressed while the demo plays (a key would end
// it); a wait that outlasts any demo is answered with Return, as a player would, and one that goes
// on after that is a hang.
void PlaybackHook(uint32_t)
{
    const uint32_t n = sleeps++;
    if (n > 400000)
        abort();
    if (n < 100000)
        return;
    SDL_Event event = {};
    const bool down = n % 2 == 0;
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&event);
}

// The graphics files as written at start, the coding tree of their dictionary and the baseline
// demo (the data set's own demo 0).
struct Graphics
{
    mkdata::Bytes dictionary, header, graph;
    mkdata::HuffTree tree;
    std::vector<int32_t> offsets;  // -1 for an absent chunk
    int32_t demoStart = 0, demoEnd = 0;  // the slot of demo 0 (chunk 139) in vgagraph
    fuzzdata::Files baseline;
};

const Graphics &Original()
{
    static Graphics graphics;
    if (!graphics.graph.empty())
        return graphics;
    graphics.dictionary = mkdata::ReadFileBytes("vgadict.bk6");
    graphics.header = mkdata::ReadFileBytes("vgahead.bk6");
    graphics.graph = mkdata::ReadFileBytes("vgagraph.bk6");
    if (graphics.dictionary.size() < 4 * graphics.tree.size())
        abort();
    for (size_t i = 0; i < graphics.tree.size(); i++)
    {
        const uint8_t *node = &graphics.dictionary[4 * i];
        graphics.tree[i] = {uint16_t(node[0] | node[1] << 8), uint16_t(node[2] | node[3] << 8)};
    }
    for (size_t i = 0; i + 3 <= graphics.header.size(); i += 3)
    {
        const int32_t value = graphics.header[i] | graphics.header[i + 1] << 8 | graphics.header[i + 2] << 16;
        graphics.offsets.push_back(value == 0xFFFFFF ? -1 : value);
    }
    // The demo as the program expands it.
    const int32_t start = graphics.offsets.at(STARTDEMOS);
    if (start < 0)
        abort();
    size_t next = STARTDEMOS + 1;
    while (graphics.offsets.at(next) < 0)
        next++;
    graphics.demoStart = start;
    graphics.demoEnd = graphics.offsets[next];
    const mkdata::Bytes coded(graphics.graph.begin() + start + 4, graphics.graph.begin() + graphics.demoEnd);
    const size_t expanded = graphics.graph[start] | graphics.graph[start + 1] << 8 | graphics.graph[start + 2] << 16 |
                            size_t(graphics.graph[start + 3]) << 24;
    const std::optional<mkdata::Bytes> demo = mkdata::HuffmanExpand(graphics.tree, coded, expanded);
    if (!demo)
        abort();
    graphics.baseline.push_back({"demo", *demo});
    return graphics;
}

// Whether vgagraph and vgahead are laid out as written at start (a demo too long for the slot of the
// data set's own demo moves the chunks after it).
bool originalLayout = true;

// The graphics header read again, and what start-up keeps loaded cached again.
void ReadGraphicsAgain()
{
    CAL_SetupGrFile();
    CA_CacheGrChunk(STARTFONT);
    CA_CacheGrChunk(StatusBarPic);
}

// Writes `bytes` over vgagraph from `offset` on, in the file the engine has open.
void WriteIntoGraph(int32_t offset, const mkdata::Bytes &bytes)
{
    FILE *file = fopen("vgagraph.bk6", "r+b");
    if (!file || fseek(file, offset, SEEK_SET) != 0 || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        abort();
    fclose(file);
}

// Writes vgagraph and vgahead with chunk 139 holding `demo` (expanded), the other chunks as they
// were. A coded demo that fits the slot of the data set's own demo (as every demo of up to 16 frames
// does) is written over the slot's start, the rest of the slot left as it was: the expansion stops
// at the chunk's stated length, and as the header and the other chunks stay, nothing needs reading
// again. A longer one moves the chunks after it, and the header is read again.
void InstallDemo(const mkdata::Bytes &demo)
{
    const Graphics &original = Original();
    const int32_t start = original.demoStart, end = original.demoEnd;

    mkdata::Bytes chunk;
    mkdata::PutU32(chunk, uint32_t(demo.size()));
    static const mkdata::HuffmanCoder coder(original.tree);
    const mkdata::Bytes coded = coder.Encode(demo);
    chunk.insert(chunk.end(), coded.begin(), coded.end());

    if (chunk.size() <= size_t(end - start))
    {
        if (!originalLayout)
        {
            fuzzdata::WriteAll({{"vgagraph.bk6", original.graph}, {"vgahead.bk6", original.header}});
            ReadGraphicsAgain();
            originalLayout = true;
        }
        WriteIntoGraph(start, chunk);
        return;
    }

    mkdata::Bytes graph(original.graph.begin(), original.graph.begin() + start);
    graph.insert(graph.end(), chunk.begin(), chunk.end());
    graph.insert(graph.end(), original.graph.begin() + end, original.graph.end());
    const int32_t shift = int32_t(chunk.size()) - (end - start);
    mkdata::Bytes header;
    for (size_t i = 0; i < original.offsets.size(); i++)
    {
        int32_t value = original.offsets[i];
        if (value >= 0 && i > size_t(STARTDEMOS))
            value += shift;
        const uint32_t stored = value < 0 ? 0xFFFFFFu : uint32_t(value);
        header.push_back(uint8_t(stored));
        header.push_back(uint8_t(stored >> 8));
        header.push_back(uint8_t(stored >> 16));
    }
    fuzzdata::WriteAll({{"vgagraph.bk6", graph}, {"vgahead.bk6", header}});
    ReadGraphicsAgain();
    originalLayout = false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzdata::Initialise();
    try
    {
        fuzzengine::Start([](mkdata::DataSetFixture &data) { fuzzengine::ShrinkPictures(data, STARTPICS); });
        // The smallest view: the frames played, not the pixels, are what is looked at.
        if (viewsize != MINVIEWSIZE)
            NewViewSize(MINVIEWSIZE);
        const Graphics &original = Original();
        mkdata::Bytes demo = fuzzdata::FromInput(data, size, original.baseline)[0].second;
        // An empty chunk is the graphics file's own damage (its length says nothing), not a demo's.
        if (demo.empty())
            return 0;
        if (demo.size() > kMaxDemoBytes)
            demo.resize(kMaxDemoBytes);
        InstallDemo(demo);

        fuzzengine::BeginInput();
        sleeps = 0;
        gamestate.leveltics = 0;
        SetSleepHook(PlaybackHook);
        PlayDemo(0);
        SetSleepHook(nullptr);

        // The demo played only the frames its data holds (a header alone still plays the one frame
        // on which its end is found), and left playback.
        const size_t declared = demo.size() >= 3 ? size_t(demo[1] | demo[2] << 8) : 0;
        const size_t usable = declared < demo.size() ? declared : demo.size();
        const size_t frames = usable > size_t(DEMOHEADERBYTES) ? (usable - DEMOHEADERBYTES) / DEMOFRAMEBYTES : 0;
        if (gamestate.leveltics > int32_t(DEMOTICS * (frames > 0 ? frames : 1)))
            abort();
        if (demoplayback || demoptr || lastdemoptr || grsegs[STARTDEMOS])
            abort();
    }
    catch (const QuitCalled &quit)
    {
        // Only a message naming the damaged file is a sound end.
        if (quit.message.find("vgagraph.bk6") == std::string::npos)
            abort();
        fuzzengine::AfterQuit();
    }
    return 0;
}
