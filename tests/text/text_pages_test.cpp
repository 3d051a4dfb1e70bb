// The help and end-text pages: layout of small articles (words, line breaks, the middle, colours,
// placing, tabs, pictures and their margins, bars, timed pictures, full pages, the counter),
// paging with synthetic keys on virtual time, damaged markup, and a golden page at scale 2.
#include "text/text_support.h"

#include <cstring>
#include <random>

#include "frame/quit.h"
#include "frame/startup.h"
#include "game/game_state.h"
#include "text/text_pages.h"
#include "video/display.h"
#include "video/drawing.h"

namespace {

using namespace text_test;

class TextPages : public drawing_test::VideoTest
{
protected:
    static void SetUpTestSuite()
    {
        drawing_test::VideoTest::SetUpTestSuite();
        data_ = new mkdata::TempDir;
        mkdata::DataSetFixture data(mkdata::DataSet::bk6);
        WriteTextFixture(data_->path(), data);
    }
    static void TearDownTestSuite()
    {
        delete data_;
        data_ = nullptr;
        drawing_test::VideoTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        drawing_test::VideoTest::SetUp();
        here_ = new mkdata::ScopedChdir(data_->path());
        strcpy(helpfilename, "HELPART.bk6");
        strcpy(endfilename, "ENDART1.bk6");
        DrawnStrings().clear();
        US_SetPrintRoutines(nullptr, RecordString);
        ClearInput();
        SetSleepHook(RunTimeline);
    }
    void TearDown() override
    {
        ClearInput();
        US_SetPrintRoutines(nullptr, nullptr);
        delete here_;
        drawing_test::VideoTest::TearDown();
    }
    void Open(unsigned scale = 1)
    {
        OpenMode(320 * scale, 200 * scale);
        CAL_SetupGrFile();
        CA_CacheGrChunk(STARTFONT);
        fontnumber = 0;
    }
    // Counts the pages and lays out the first one.
    void LayOut(const std::string &article)
    {
        article_ = article;
        BeginArticle(article_.c_str(), "test article");
        CacheLayoutGraphics();
        DrawnStrings().clear();
        PageLayout(true);
    }
    // The drawn words, without the page counter.
    static std::vector<Drawn> Words()
    {
        std::vector<Drawn> words;
        for (const Drawn &d : DrawnStrings())
            if (!(d.x == 213 && d.y == 183))
                words.push_back(d);
        return words;
    }
    static const Drawn *Find(const std::string &word)
    {
        for (const Drawn &d : DrawnStrings())
            if (d.text == word)
                return &d;
        return nullptr;
    }
    static void WriteArticle(const std::string &name, const std::string &content)
    {
        mkdata::WriteFileBytes(data_->file(name), mkdata::Bytes(content.begin(), content.end()));
    }
    // The page counters drawn so far, in order (" 1  / 3  " ...).
    static std::vector<std::string> Counters()
    {
        std::vector<std::string> counters;
        for (const Drawn &d : DrawnStrings())
            if (d.x == 213 && d.y == 183)
                counters.push_back(d.text);
        return counters;
    }

    static mkdata::TempDir *data_;
    mkdata::ScopedChdir *here_ = nullptr;
    std::string article_;
};

mkdata::TempDir *TextPages::data_ = nullptr;

TEST_F(TextPages, WordsLinesAndThePageCounter)
{
    Open();
    fontcolor = 33;
    LayOut("^P first line ignored\nAB CD\nEF\n^P\nGH\n^E\n");
    EXPECT_EQ(numpages, 2);
    EXPECT_EQ(pagenum, 1);
    const std::vector<Drawn> words = Words();
    ASSERT_EQ(words.size(), 3u);
    // Words of 3-pixel glyphs: "AB" is 6 wide, then a space of 7.
    EXPECT_EQ(words[0].text, "AB");
    EXPECT_EQ(words[0].x, 16);
    EXPECT_EQ(words[0].y, 16);
    EXPECT_EQ(words[0].colour, 0);
    EXPECT_EQ(words[1].text, "CD");
    EXPECT_EQ(words[1].x, 29);
    EXPECT_EQ(words[2].text, "EF");
    EXPECT_EQ(words[2].x, 16);
    EXPECT_EQ(words[2].y, 26);
    ASSERT_EQ(Counters(), std::vector<std::string>{" 1  / 2  "});
    EXPECT_EQ(DrawnStrings().back().colour, 0x4F);
    EXPECT_EQ(fontcolor, 33) << "the font colour is restored after the page";
    // The frame and the background.
    EXPECT_EQ(drawing_test::PixelAt(100, 100), PAGEBACKCOLOR);
    EXPECT_EQ(drawing_test::PixelAt(0, 0), uint8_t(1 + 6 % 255));

    DrawnStrings().clear();
    PageLayout(true);
    ASSERT_EQ(Words().size(), 1u);
    EXPECT_EQ(Words()[0].text, "GH");
    EXPECT_EQ(Words()[0].x, 16);
    EXPECT_EQ(Words()[0].y, 16);
    EXPECT_EQ(Counters(), std::vector<std::string>{" 2  / 2  "});
}

TEST_F(TextPages, WordsWrapAtTheRightMargin)
{
    Open();
    std::string line = "^P\n";
    for (int i = 0; i < 10; i++)
        line += "WORD" + std::to_string(i) + "XXXXX ";  // 10 characters, 30 pixels
    LayOut(line + "\n^E\n");
    const std::vector<Drawn> words = Words();
    ASSERT_EQ(words.size(), 10u);
    // 16 + 37 * 6 + 30 = 268 fits the margin of 304; the eighth word would end at 305.
    for (int i = 0; i < 7; i++)
    {
        EXPECT_EQ(words[i].x, 16 + 37 * i) << i;
        EXPECT_EQ(words[i].y, 16) << i;
    }
    EXPECT_EQ(words[7].x, 16);
    EXPECT_EQ(words[7].y, 26);
    EXPECT_EQ(words[8].x, 16 + 37);
}

TEST_F(TextPages, CommandsPlaceAndColourTheText)
{
    const struct
    {
        const char *markup;  // the page's text after "^P\n"
        const char *word;
        int x, y, colour;
    } cases[] = {
        {"^>MID\n", "MID", 160, 16, 0},
        {"^C4FA\n", "A", 16, 16, 0x4F},
        {"^Cz1A\n", "A", 16, 16, 0x01},          // no first digit: the colour so far (0) counts
        {"^C4F^Cz1A\n", "A", 16, 16, 0xF1},      // ... here 0x4F, shifted out of the byte
        {"^cA0A\n", "A", 16, 16, 0xA0},          // letters in either case
        {"^C7\nA\n", "A", 16, 16, 0x70},         // no second digit counts 0 (the line end is eaten)
        {"^L57,100\nA\n", "A", 100, 56, 0},      // row (57 - 16) / 10 = 4
        {"^L 57 ; 100 rest\nA\n", "A", 100, 56, 0},
        {"^L57,\n100\nA\n", "A", 100, 56, 0},    // a number may be looked for across a line end
        {"^L99999999999999999999,5\nA\n", "A", 5, 156, 0},  // rows beyond the page: the last row
        {"^L5,40\nA\n", "A", 40, 16, 0},         // above the first row: the first row
        {"^L16,20\n\tA\n", "A", 24, 16, 0},      // tab from x 20 to 24
        {"^L16,250\n\tA\n", "A", 0, 16, 0},      // 258 masked with 0xF8 is 0
        {"A\tB\n", "B", 24, 16, 0},
        {"^;comment AB\nA\n", "A", 16, 16, 0},
        {"^XYZ\n", "XYZ", 16, 16, 0},            // unknown command: the letter starts a word
        {"^^Q\n", "^Q", 16, 16, 0},
        {"A\x01\x7f" "B\n", "A", 16, 16, 0},     // controls are skipped; 0x7F is part of a word
        {"A\r\nB\n", "B", 16, 26, 0},
    };
    Open();
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.markup);
        LayOut(std::string("^P\n") + c.markup + "^E\n");
        const Drawn *found = Find(c.word);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->x, c.x);
        EXPECT_EQ(found->y, c.y);
        EXPECT_EQ(found->colour, c.colour);
    }
    // The skipped controls: "A", then "\x7f" + "B" as one word.
    LayOut("^P\nA\x01\x7f" "B\n^E\n");
    ASSERT_EQ(Words().size(), 2u);
    EXPECT_EQ(Words()[1].text, "\x7f" "B");
    EXPECT_EQ(Words()[1].x, 16 + 3 + 0);
}

TEST_F(TextPages, PicturesMoveTheMarginsBesideThem)
{
    Open();
    // Picture 3 is 64 x 64: rows 0 … (16 + 64 - 16) / 10 = 6.
    LayOut("^P\n^G16,224,3\nA\n^E\n");
    for (int row = 0; row < TEXTROWS; row++)
    {
        EXPECT_EQ(leftmargin[row], 16) << row;
        EXPECT_EQ(rightmargin[row], row <= 6 ? 216 : 304) << row;
    }
    // The picture's first pixel (pattern value 1 + 3) at (224, 16).
    EXPECT_EQ(drawing_test::PixelAt(224, 16), 4);
    EXPECT_EQ(drawing_test::PixelAt(223, 16), PAGEBACKCOLOR);

    LayOut("^P\n^G16,16,3\nA\n^E\n");
    for (int row = 0; row < TEXTROWS; row++)
    {
        EXPECT_EQ(leftmargin[row], row <= 6 ? 88 : 16) << row;
        EXPECT_EQ(rightmargin[row], 304) << row;
    }
    ASSERT_NE(Find("A"), nullptr);
    EXPECT_EQ(Find("A")->x, 88) << "the text moves out from under the picture";

    // x is rounded down to a multiple of 8 for drawing, not for the margin.
    LayOut("^P\n^G40,21,5\n^E\n");
    EXPECT_EQ(drawing_test::PixelAt(16, 40), 1 + 5);
    EXPECT_EQ(leftmargin[2], 21 + 32 + 8);
    EXPECT_EQ(leftmargin[1], 16);
    EXPECT_EQ(leftmargin[5], 21 + 32 + 8);  // (40 + 32 - 16) / 10 = 5
    EXPECT_EQ(leftmargin[6], 16);

    // Text flows beside the picture, then back to the full width below it.
    std::string many = "^P\n^G16,16,3\n";
    for (int i = 0; i < 80; i++)
        many += "WORDXXXXXX ";
    LayOut(many + "\n^E\n");
    bool besidePicture = false, belowPicture = false;
    for (const Drawn &d : Words())
    {
        if (d.y < 16 + 7 * 10)
        {
            EXPECT_GE(d.x, 88) << d.y;
        }
        besidePicture |= d.y == 16 && d.x == 88;
        belowPicture |= d.y == 86 && d.x == 16;
    }
    EXPECT_TRUE(besidePicture);
    EXPECT_TRUE(belowPicture);
}

TEST_F(TextPages, BarsAndTimedPictures)
{
    Open();
    // A bar of the background colour over a picture.
    LayOut("^P\n^G16,16,3\n^B20,24,8,4\n^E\n");
    EXPECT_EQ(drawing_test::PixelAt(24, 20), PAGEBACKCOLOR);
    EXPECT_EQ(drawing_test::PixelAt(31, 23), PAGEBACKCOLOR);
    EXPECT_NE(drawing_test::PixelAt(32, 20), PAGEBACKCOLOR);
    EXPECT_NE(drawing_test::PixelAt(24, 24), PAGEBACKCOLOR);

    // A timed picture waits its delay, then draws without moving a margin.
    const uint32_t before = GetMilliseconds();
    LayOut("^P\n^T16,16,5,70\nA\n^E\n");
    EXPECT_GE(GetMilliseconds() - before, 1000u);
    EXPECT_LT(GetMilliseconds() - before, 1100u);
    EXPECT_EQ(picdelay, 70);
    EXPECT_EQ(drawing_test::PixelAt(40, 40), 1 + (24 + 16 * 24 + 5) % 255);
    EXPECT_EQ(leftmargin[0], 16);
    ASSERT_NE(Find("A"), nullptr);
    EXPECT_EQ(Find("A")->x, 16);

    // A damaged delay is cut to ten seconds.
    const uint32_t start = GetMilliseconds();
    LayOut("^P\n^T16,16,5,99999999\n^E\n");
    EXPECT_LE(GetMilliseconds() - start, 10100u);
}

TEST_F(TextPages, AFullPageDropsItsRestAndTheNextPageStartsNormally)
{
    Open();
    std::string article = "^P\n";
    for (int i = 1; i <= 20; i++)
        article += "L" + std::to_string(i) + "\n";
    article += "^P\nNEXT\n^E\n";
    LayOut(article);
    const std::vector<Drawn> words = Words();
    ASSERT_EQ(words.size(), 15u);
    EXPECT_EQ(words.back().text, "L15");
    EXPECT_EQ(words.back().y, 16 + 14 * 10);
    EXPECT_EQ(Find("L16"), nullptr);

    DrawnStrings().clear();
    PageLayout(true);
    ASSERT_EQ(Words().size(), 1u);
    EXPECT_EQ(Words()[0].text, "NEXT");
    EXPECT_EQ(Words()[0].y, 16);
    EXPECT_EQ(Counters(), std::vector<std::string>{" 2  / 2  "});

    // A word that fits on no row of the page is dropped with the rest of the page.
    LayOut("^P\n^L156,300\nABC DEF\n^P\nX\n^E\n");
    EXPECT_TRUE(Words().empty());
    EXPECT_EQ(text[0], '^');
    EXPECT_EQ(text[1], 'P');
}

TEST_F(TextPages, PagingForwardAndBackStopsAtTheEnds)
{
    Open();
    WriteArticle("HELPART.bk6", "^P\nONE\n^P\nTWO\n^P\nTHREE\n^E\n");
    // Forward three times (the third has no page to go to), back three times, then Escape.
    uint32_t at = GetMilliseconds() + 400;
    for (int sym : {SDLK_PAGEDOWN, SDLK_RETURN, SDLK_RIGHT, SDLK_UP, SDLK_PAGEUP, SDLK_LEFT, SDLK_ESCAPE})
    {
        PressAt(at, sym);
        at += 600;
    }
    HelpScreens();
    EXPECT_EQ(Counters(), (std::vector<std::string>{" 1  / 3  ", " 2  / 3  ", " 3  / 3  ", " 2  / 3  ", " 1  / 3  "}));
    std::vector<std::string> shown;
    for (const Drawn &d : Words())
        shown.push_back(d.text);
    EXPECT_EQ(shown, (std::vector<std::string>{"ONE", "TWO", "THREE", "TWO", "ONE"}));
    EXPECT_TRUE(screenfaded) << "the help pages end with a fade to black";
    EXPECT_GE(GetMilliseconds(), at - 600);
}

TEST_F(TextPages, PagingStopsAtTheLastPageTheLayoutFinds)
{
    // The page count also counts a ^P the layout never starts a page at; paging past the last real
    // page must stay there rather than end the program.
    const struct
    {
        const char *name;
        const char *article;
        std::vector<std::string> shown;
    } cases[] = {
        {"^P in a comment", "^P\nONE\n^; not a ^P page\n^P\nTWO\n^E\n", {"ONE", "TWO"}},
        {"^P inside a word", "^P\nONE x^Py\n^P\nTWO\n^E\n", {"ONE", "x^Py", "TWO"}},
        {"^P after an unknown command", "^P\nONE ^^P\n^P\nTWO\n^E\n", {"ONE", "^P", "TWO"}},
    };
    Open();
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteArticle("HELPART.bk6", c.article);
        ClearInput();
        DrawnStrings().clear();
        uint32_t at = GetMilliseconds() + 400;
        for (int sym : {SDLK_PAGEDOWN, SDLK_PAGEDOWN, SDLK_PAGEDOWN, SDLK_ESCAPE})
        {
            PressAt(at, sym);
            at += 600;
        }
        try
        {
            HelpScreens();
        }
        catch (const QuitCalled &quit)
        {
            ADD_FAILURE() << "Quit: " << quit.message;
            CAL_ShutdownGrFile();
            CAL_SetupGrFile();
            continue;
        }
        EXPECT_EQ(Counters(), (std::vector<std::string>{" 1  / 3  ", " 2  / 3  "}));
        std::vector<std::string> shown;
        for (const Drawn &d : Words())
            shown.push_back(d.text);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(TextPages, PagingBackReturnsToWhereThePageBegan)
{
    // A ^P inside a comment, a word or after an unknown command is no page start: paging back from
    // page 2 shows page 1 whole again.
    const struct
    {
        const char *name;
        const char *article;
        std::vector<std::string> shown;
    } cases[] = {
        {"^P in a comment", "^P\nONE\n^; not a ^P page\nMORE\n^P\nTWO\n^E\n",
         {"ONE", "MORE", "TWO", "ONE", "MORE"}},
        {"^P inside a word", "^P\nONE x^Py MORE\n^P\nTWO\n^E\n",
         {"ONE", "x^Py", "MORE", "TWO", "ONE", "x^Py", "MORE"}},
    };
    Open();
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteArticle("HELPART.bk6", c.article);
        ClearInput();
        DrawnStrings().clear();
        uint32_t at = GetMilliseconds() + 400;
        for (int sym : {SDLK_PAGEDOWN, SDLK_PAGEUP, SDLK_ESCAPE})
        {
            PressAt(at, sym);
            at += 600;
        }
        HelpScreens();
        EXPECT_EQ(Counters(), (std::vector<std::string>{" 1  / 3  ", " 2  / 3  ", " 1  / 3  "}));
        std::vector<std::string> shown;
        for (const Drawn &d : Words())
            shown.push_back(d.text);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(TextPages, EndTextOfTheGamesEpisode)
{
    Open();
    WriteArticle("ENDART3.bk6", "^P\nTHIRD\n^E\n");
    gamestate = gametype{};
    gamestate.episode = 2;
    PressAt(GetMilliseconds() + 300, SDLK_ESCAPE);
    EndText();
    ASSERT_NE(Find("THIRD"), nullptr);
    EXPECT_EQ(fontcolor, 0);
    EXPECT_EQ(backcolor, 15);
    EXPECT_STREQ(endfilename, "ENDART1.bk6");

    // An episode without an end text shows nothing.
    DrawnStrings().clear();
    gamestate.episode = 9;
    EndText();
    EXPECT_TRUE(DrawnStrings().empty());
}

TEST_F(TextPages, DamagedArticles)
{
    const std::string longWord(80, 'W');
    std::string longLine = "^P\n";
    for (int i = 0; i < 3000; i++)
        longLine += "a ";
    const struct
    {
        const char *name;
        std::string content;
        const char *quit;  // the message, or null when the pages are shown
    } cases[] = {
        {"no end marker", "^P\nhello\n", "CacheLayoutGraphics: No ^E to terminate file! (HELPART.bk6)"},
        {"end marker beyond 30000 characters", "^P\n" + std::string(30000, ' ') + "^E\n",
         "CacheLayoutGraphics: No ^E to terminate file! (HELPART.bk6)"},
        {"not headed with ^P", "hello\n^P\n^E\n", "PageLayout: Text not headed with ^P (HELPART.bk6)"},
        {"only an end marker", "^E", "PageLayout: Text not headed with ^P (HELPART.bk6)"},
        {"word of 80 characters", "^P\n" + longWord + "\n^E\n", "PageLayout: Word limit exceeded (HELPART.bk6)"},
        {"word of 79 characters", "^P\n" + longWord.substr(1) + "\n^E\n", nullptr},
        {"picture without numbers", "^P\n^G\n^E\n", "CacheLayoutGraphics: No ^E to terminate file! (HELPART.bk6)"},
        {"zero byte before the end marker", std::string("^P\nA\0B\n^E\n", 9),
         "CacheLayoutGraphics: No ^E to terminate file! (HELPART.bk6)"},
        {"caret as the last character", "^P\nA ^", "CacheLayoutGraphics: No ^E to terminate file! (HELPART.bk6)"},
        {"picture number out of range", "^P\n^G16,16,9999\nA\n^E\n", nullptr},
        {"font chunk as a picture", "^P\n^G16,16,1\nA\n^T16,16,2,1\n^E\n", nullptr},
        {"picture outside the frame", "^P\n^G190,300,3\nA\n^E\n", nullptr},
        {"bar outside the frame", "^P\n^B190,300,5000,5000\n^B99999,0,1,1\nA\n^E\n", nullptr},
        {"number of 40 digits", "^P\n^L1234567890123456789012345678901234567890,1\nA\n^E\n", nullptr},
        {"numbers run into the end marker", "^P\nA\n^L\n^E", nullptr},
        {"line of 3000 words", longLine + "\n^E\n", nullptr},
        {"lower-case commands and CR LF", "^p\r\nA B\r\n^e\r\n", nullptr},
        {"eight-bit characters", "^P\n\xe1rv\xedz \xff\xfe\n^E\n", nullptr},
    };
    Open();
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteArticle("HELPART.bk6", c.content);
        ClearInput();
        DrawnStrings().clear();
        PressAt(GetMilliseconds() + 200, SDLK_ESCAPE);
        if (c.quit)
        {
            try
            {
                HelpScreens();
                ADD_FAILURE() << "no Quit";
            }
            catch (const QuitCalled &quit)
            {
                EXPECT_EQ(quit.message, c.quit);
                EXPECT_EQ(quit.exitCode, 1);
            }
            // Quit shut the graphics down; bring them back for the next case.
            CAL_ShutdownGrFile();
            CAL_SetupGrFile();
        }
        else
        {
            EXPECT_NO_THROW(HelpScreens());
            EXPECT_EQ(Counters().size(), 1u);
        }
    }
}

TEST_F(TextPages, MissingOrEmptyHelpFileShowsNothing)
{
    Open();
    remove(data_->file("HELPART.bk6").c_str());
    EXPECT_NO_THROW(HelpScreens());
    EXPECT_TRUE(DrawnStrings().empty());
    WriteArticle("HELPART.bk6", "");
    EXPECT_NO_THROW(HelpScreens());
    EXPECT_TRUE(DrawnStrings().empty());
}

TEST_F(TextPages, GoldenHelpPageAtScaleTwo)
{
    US_SetPrintRoutines(nullptr, nullptr);
    Open(2);
    LayOut("^P\n"
           "^G16,16,3\n"
           "^G24,240,4\n"
           "^C0F Tarnvale sugo: ez egy probalap a kepekkel es a szinekkel,\n"
           "amely korbefolyja a kepeket mindket oldalon.\n"
           "^C2A^>Kozep\n"
           "\tTab utan ^C4Fszines ^Cz1szo.\n"
           "^B120,16,64,6\n"
           "^L136,40\n"
           "^G130,200,5\n"
           "Alul a sor es a kep mellett a szoveg folytatodik tovabb.\n"
           "^P\nMasodik oldal\n^E\n");
    drawing_test::ExpectGoldenScreen("../../text/golden/help_page.txt", "help_page_x2");
}

// The articles the data-set builder ships lay out page by page with its own font and pictures.
TEST_F(TextPages, ShippedArticlesLayOutEveryPage)
{
    US_SetPrintRoutines(nullptr, nullptr);
    mkdata::TempDir dir;
    mkdata::DataSetFixture data(mkdata::DataSet::bk6);
    data.WriteTo(dir.path());
    mkdata::ScopedChdir there(dir.path());
    OpenMode(640, 400);
    CAL_SetupGrFile();
    CA_CacheGrChunk(STARTFONT);
    fontnumber = 0;
    std::vector<std::string> names = {"HELPART.bk6"};
    for (int e = 1; e <= 6; e++)
        names.push_back("ENDART" + std::to_string(e) + ".bk6");
    for (const std::string &name : names)
    {
        SCOPED_TRACE(name);
        const mkdata::Bytes bytes = mkdata::ReadFileBytes(dir.file(name));
        const std::string article(bytes.begin(), bytes.end());
        try
        {
            BeginArticle(article.c_str(), name.c_str());
            CacheLayoutGraphics();
            EXPECT_GE(numpages, 1);
            for (int page = 1; page <= numpages; page++)
            {
                PageLayout(true);
                EXPECT_EQ(pagenum, page);
            }
        }
        catch (const QuitCalled &quit)
        {
            ADD_FAILURE() << quit.message;
            CAL_ShutdownGrFile();
            CAL_SetupGrFile();
            CA_CacheGrChunk(STARTFONT);
        }
    }
}

// Random markup (a fixed seed) built from the commands, numbers, separators, line ends, zero bytes
// and eight-bit characters: every article is laid out forwards and backwards through all its
// pages, and either completes or stops through Quit with a message naming the file. Run under the
// sanitizers this is the check that no markup reads outside the article.
TEST_F(TextPages, RandomMarkupNeverReadsOutsideTheArticle)
{
    US_SetPrintRoutines(nullptr, nullptr);
    Open();
    static const char *const tokens[] = {
        "^P", "^p", "^E", "^e", "^G", "^T", "^L", "^B", "^C", "^c", "^;", "^>", "^", "^^", "\t", "\n", "\r",
        " ", "  ", ",", "16", "3", "5", "224", "40", "199", "320", "99999999999", "WORD", "szo",
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "NUL", "\xff", "\x80", "4F", "z1",
    };
    std::mt19937 random(12345);
    int completed = 0, stopped = 0;
    for (int n = 0; n < 400; n++)
    {
        std::string article = random() % 4 ? "^P\n" : "";
        const int count = int(random() % 60);
        for (int t = 0; t < count; t++)
        {
            const std::string token = tokens[random() % (sizeof tokens / sizeof tokens[0])];
            if (token == "NUL")
                article.push_back('\0');
            else
                article += token;
        }
        if (random() % 3)
            article += "^E";
        // The article lives in a block of exactly its size plus the terminating zero.
        std::vector<char> block(article.begin(), article.end());
        block.push_back(0);
        try
        {
            BeginArticle(block.data(), "RANDOM.bk6");
            CacheLayoutGraphics();
            for (int page = 0; page < numpages; page++)
                PageLayout(true);
            while (pagenum > 1)
            {
                BackPage();
                BackPage();
                PageLayout(false);
            }
            completed++;
        }
        catch (const QuitCalled &quit)
        {
            EXPECT_NE(quit.message.find("(RANDOM.bk6)"), std::string::npos) << quit.message;
            stopped++;
            CAL_ShutdownGrFile();
            CAL_SetupGrFile();
            CA_CacheGrChunk(STARTFONT);
        }
    }
    EXPECT_GT(completed, 50);
    EXPECT_GT(stopped, 50);
}

} // namespace
