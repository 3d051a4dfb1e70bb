// Fuzz target: the help article and the end texts (HELPART / ENDART1) with their page markup. The
// engine runs on the full placeholder data set; every input becomes the two article files (the body
// of a page, or byte edits and cuts of an article that uses every command and of the first page of
// the data set's own first end text), which are shown as the menu and the game show them, while keys
// page forwards, backwards and finally leave. A damaged article may end the program only through a
// Quit naming its file; a pager that does not leave once Escape is held counts as a hang.
#include "fuzz_support.h"

#include "fuzz_engine.h"
#include "game/game_state.h"
#include "input/input_manager.h"
#include "mkdata/texts.h"
#include "text/text_pages.h"

namespace {

// Every command, a tab, a line too long for its row, a long word, pictures on both sides, a timed
// picture, and more rows than a page holds.
const char kSampleArticle[] =
    "^P\n"
    "^C4FFirst page^>middle\tafter a tab\n"
    "^G 16,16,3\n"
    "^G 40,224,4\n"
    "^B 150,20,100,9\n"
    "^L 57,100 placed text ^Cz1colour\n"
    "^; a comment ^P that is not a page\n"
    "word word word word word word word word word word word word word word word word word word\n"
    "Alongwordofthirtyfourcharactersend\n"
    "^P\n"
    "^T 20,40,5,30\n"
    "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17 never shown\n"
    "^P\n"
    "^^unknown ^x command ^Q\n"
    "^E\n";

// Sleeps seen during one article, and the keys pressed by them: Page Down four times (one more than
// the sample has pages), Page Up twice, Down once, then Escape until the pager leaves.
uint32_t sleeps = 0;
const uint32_t kHangSleeps = 200000;

void PushKey(SDLKey key, bool down)
{
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

void PagingHook(uint32_t)
{
    const uint32_t n = sleeps++;
    // A pager still running this long after Escape is held never ends.
    if (n > kHangSleeps)
        abort();
    if (n % 6 != 0 && n % 6 != 3)
        return;
    const uint32_t step = n / 6;
    const SDLKey key = step < 4 ? SDLK_PAGEDOWN : step < 6 ? SDLK_PAGEUP : step < 7 ? SDLK_DOWN : SDLK_ESCAPE;
    PushKey(key, n % 6 == 0);
}

const fuzzdata::Files &Baseline()
{
    static fuzzdata::Files baseline;
    if (baseline.empty())
    {
        // The first page of the data set's end text, so a run stays short.
        std::string end = mkdata::EndArticle(0);
        const size_t second = end.find("^P", end.find("^P") + 2);
        if (second != std::string::npos)
            end = end.substr(0, second) + "^E\n";
        baseline.push_back({"HELPART.bk6", mkdata::Bytes(kSampleArticle, kSampleArticle + sizeof kSampleArticle - 1)});
        baseline.push_back({"ENDART1.bk6", mkdata::Bytes(end.begin(), end.end())});
    }
    return baseline;
}

// Pictures the articles do not use become 8 x 1, so an article that names any picture number
// still draws quickly.
void ShrinkOtherPictures(mkdata::DataSetFixture &data)
{
    fuzzengine::ShrinkPictures(data, LastPageFramePic + 1);
}

// First byte even: the rest of the input is the body of the help article, between a ^P line and
// ^E (so most inputs reach the layout rather than the missing-header message); the end text is the
// baseline's. Odd: byte edits and cuts of both baseline articles.
fuzzdata::Files Articles(const uint8_t *data, size_t size)
{
    if (size == 0 || (data[0] & 1) != 0)
        return fuzzdata::FromInput(data, size, Baseline());
    fuzzdata::Files files = Baseline();
    mkdata::Bytes &help = files[0].second;
    const char head[] = "^P\n", tail[] = "\n^E\n";
    help.assign(head, head + sizeof head - 1);
    help.insert(help.end(), data + 1, data + size);
    help.insert(help.end(), tail, tail + sizeof tail - 1);
    return files;
}

void ShowBoth()
{
    sleeps = 0;
    SetSleepHook(PagingHook);
    HelpScreens();
    sleeps = 0;
    gamestate.episode = 0;
    EndText();
    SetSleepHook(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzdata::Initialise();
    try
    {
        fuzzengine::Start(ShrinkOtherPictures);
        fuzzengine::BeginInput();
        fuzzdata::WriteAll(Articles(data, size));
        ShowBoth();
    }
    catch (const QuitCalled &quit)
    {
        // Only a message naming the damaged article is a sound end.
        if (quit.message.find("HELPART.bk6") == std::string::npos &&
            quit.message.find("ENDART1.bk6") == std::string::npos)
            abort();
        fuzzengine::AfterQuit();
    }
    return 0;
}
