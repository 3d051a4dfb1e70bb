// The page file: the pad-byte rule, empty pages, the file size standing in for the last page's end,
// the getters' bounds, and the digitized-sound list built from the sound-info page.
#include "data_test_support.h"

#include <numeric>

namespace {

using datatest::DataFileTest;
using mkdata::Bytes;

Bytes Filled(size_t size, uint8_t first)
{
    Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// Offset of the first stored byte of a page file built by the encoder (after the tables).
uint32_t DataStart(const Bytes &file)
{
    return mkdata::GetU32(file, 6);
}

class PageFileTest : public DataFileTest
{
  protected:
    void Load(const mkdata::PageFileContent &content)
    {
        file = mkdata::EncodePageFile(content);
        Write("vswap.bk6", file);
        PM_Startup();
    }

    Bytes Page(int page)
    {
        return Bytes(PM_GetPage(page), PM_GetPage(page) + PM_GetPageSize(page));
    }

    Bytes file;
};

TEST_F(PageFileTest, EvenLayoutGetsNoPadBytes)
{
    mkdata::PageFileContent content;
    content.sprite_start = 2;
    content.sound_start = 4;
    content.pages = {Filled(4, 1), Filled(2, 10), Filled(6, 20), Filled(4, 30), Filled(6, 40), Filled(4, 50)};
    Load(content);

    EXPECT_EQ(ChunksInFile, 6);
    EXPECT_EQ(PMSpriteStart, 2);
    EXPECT_EQ(PMSoundStart, 4);
    EXPECT_FALSE(PMSoundInfoPagePadded);
    EXPECT_EQ(PMPageDataSize, file.size() - DataStart(file));
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(Page(i), *content.pages[i]) << "page " << i;
    EXPECT_EQ(PM_GetEnd(), PMPageData + PMPageDataSize);
    EXPECT_EQ(PM_GetTexture(1), PM_GetPage(1));
    EXPECT_EQ((uint8_t *)PM_GetSprite(1), PM_GetPage(3));
    EXPECT_EQ(PM_GetSound(1), PM_GetPage(5));
}

TEST_F(PageFileTest, OddSpritePageAndInfoPageArePadded)
{
    mkdata::PageFileContent content;
    content.sprite_start = 1;
    content.sound_start = 3;
    // The wall page of 3 bytes puts sprite 0 at an odd distance; the 5-byte sound page then puts the
    // sound-info page at an odd distance too.
    content.pages = {Filled(3, 1), Filled(4, 10), Filled(2, 20), Filled(5, 30), Filled(4, 40)};
    Load(content);

    EXPECT_EQ(PMPageDataSize, file.size() - DataStart(file) + 2);
    EXPECT_TRUE(PMSoundInfoPagePadded);
    // The wall page counts the pad byte after it.
    EXPECT_EQ(PM_GetPageSize(0), 4u);
    EXPECT_EQ(Page(0), (Bytes{1, 2, 3, 0}));
    EXPECT_EQ(Page(1), *content.pages[1]);
    EXPECT_EQ(Page(2), *content.pages[2]);
    EXPECT_EQ(PM_GetPageSize(3), 6u);
    EXPECT_EQ(Page(4), *content.pages[4]);
    for (int page : {1, 2, 4})
        EXPECT_EQ((PM_GetPage(page) - PMPageData) % 2, 0) << "page " << page;
}

TEST_F(PageFileTest, EmptyPagesGetAPointerAndSizeZeroOrOneBeforeAPad)
{
    mkdata::PageFileContent content;
    content.sprite_start = 2;
    content.sound_start = 4;
    // Page 1 is empty and followed by a sprite page at an odd distance: its size is the pad byte.
    // Page 3 (an empty sprite page) sits at an even distance: size 0.
    content.pages = {Filled(3, 1), std::nullopt, Filled(4, 20), std::nullopt, Filled(4, 40)};
    Load(content);

    EXPECT_EQ(PM_GetPage(1), PMPageData + 3);
    EXPECT_EQ(PM_GetPageSize(1), 1u);
    EXPECT_EQ(PM_GetPageSize(0), 3u);
    EXPECT_EQ(Page(2), *content.pages[2]);
    EXPECT_EQ(PM_GetPage(3), PM_GetPage(4));
    EXPECT_EQ(PM_GetPageSize(3), 0u);
    EXPECT_EQ(Page(4), *content.pages[4]);
}

TEST_F(PageFileTest, LastPageReadsToTheEndOfTheFile)
{
    mkdata::PageFileContent content;
    content.sprite_start = 1;
    content.sound_start = 1;
    content.pages = {Filled(4, 1), Filled(8, 10)};
    file = mkdata::EncodePageFile(content);
    // The length table says 2 bytes for the last page; the file size stands in for the next offset.
    mkdata::SetU16(file, 6 + 4 * 2 + 2 * 1, 2);
    Write("vswap.bk6", file);
    PM_Startup();
    EXPECT_EQ(Page(1), *content.pages[1]);
}

TEST_F(PageFileTest, OffsetEqualToPageZeroIsLegalAndEqualToFileSizeIsNot)
{
    mkdata::PageFileContent content;
    content.sprite_start = 2;
    content.sound_start = 2;
    content.pages = {Filled(4, 1), Filled(4, 10), Filled(4, 20)};
    file = mkdata::EncodePageFile(content);
    Bytes shared = file;
    // Page 1 at page 0's offset: page 0 becomes empty, page 1 holds both pages' bytes.
    mkdata::SetU32(shared, 6 + 4, DataStart(shared));
    Write("vswap.bk6", shared);
    PM_Startup();
    EXPECT_EQ(PM_GetPageSize(0), 0u);
    EXPECT_EQ(PM_GetPageSize(1), 8u);
    PM_Shutdown();

    Bytes atEnd = file;
    mkdata::SetU32(atEnd, 6 + 4 * 2, (uint32_t)atEnd.size());
    Write("vswap.bk6", atEnd);
    EXPECT_QUIT_WITH(PM_Startup(), "vswap.bk6: Illegal page offset for page 2: " + std::to_string(atEnd.size()) +
                                       " (filesize: " + std::to_string(atEnd.size()) + ")");
}

TEST_F(PageFileTest, GettersRefusePagesOutsideTheFile)
{
    mkdata::PageFileContent content;
    content.sprite_start = 1;
    content.sound_start = 1;
    content.pages = {Filled(4, 1), Filled(4, 10)};
    Load(content);
    // Entry n of the table exists, but only PM_GetEnd hands it out.
    EXPECT_EQ(PM_GetEnd(), PMPages[2]);
    // Quit shuts the page file down, so each case starts it again.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[] { PM_GetPage(2); }, "PM_GetPage: Tried to access illegal page: 2"},
        {[] { PM_GetPage(-1); }, "PM_GetPage: Tried to access illegal page: -1"},
        {[] { PM_GetPageSize(2); }, "PM_GetPageSize: Tried to access illegal page: 2"},
        {[] { PM_GetSprite(1); }, "PM_GetPage: Tried to access illegal page: 2"},
        {[] { PM_GetSound(1); }, "PM_GetPage: Tried to access illegal page: 2"},
    };
    for (const auto &c : cases)
    {
        PM_Startup();
        EXPECT_QUIT_WITH(c.first(), c.second);
    }
}

TEST_F(PageFileTest, MissingFileIsReported)
{
    EXPECT_QUIT_WITH(PM_Startup(), "Can't open vswap.bk6!\n");
}

// A page file with `soundpages` sound pages and the given sound-info entries.
mkdata::PageFileContent SoundFile(const std::vector<size_t> &soundpages,
                                  const std::vector<std::pair<uint16_t, uint32_t>> &sounds)
{
    mkdata::PageFileContent content;
    content.sprite_start = 1;
    content.sound_start = 1;
    content.pages.push_back(Filled(4, 1));
    for (size_t size : soundpages)
        content.pages.push_back(Bytes(size, 0x80));
    content.pages.push_back(mkdata::EncodeSoundInfo(sounds));
    return content;
}

TEST_F(PageFileTest, LongSoundLengthIsRebuiltFromThePageSizes)
{
    // Sound pages of 35000, 35000 and 10 bytes. Sounds 0 and 2 span the first two pages (they end
    // where the next entry's first page, 2, begins): 70000 bytes = 0x11170, low half 4464. A stored
    // length of 4464 gives 70000; 5000 gives 5000 (65536 taken off before the low half is replaced).
    // Sounds 1 and 3 are the 10-byte page (a next first page of 0, or no next entry, ends at the
    // sound-info page).
    Load(SoundFile({35000, 35000, 10}, {{0, 4464}, {2, 10}, {0, 5000}, {2, 10}}));
    ASSERT_FALSE(PMSoundInfoPagePadded);
    PMDigitizedSound list[4] = {};
    ASSERT_EQ(PM_ReadDigitizedSounds(list, 4), 4);
    EXPECT_EQ(list[0].firstpage, 0);
    EXPECT_EQ(list[0].length, 70000);
    EXPECT_EQ(list[1].firstpage, 2);
    EXPECT_EQ(list[1].length, 10);
    EXPECT_EQ(list[2].length, 5000);
    EXPECT_EQ(list[3].length, 10);
}

TEST_F(PageFileTest, SoundListEndsAtAnEntryBeyondTheSoundPages)
{
    // Three pages in all: entry 1 names page 2 = n - 1 and ends the list.
    Load(SoundFile({6}, {{0, 6}, {2, 1}, {0, 6}}));
    PMDigitizedSound list[3] = {};
    EXPECT_EQ(PM_ReadDigitizedSounds(list, 3), 1);
    EXPECT_EQ(list[0].length, 6);
}

TEST_F(PageFileTest, PaddedInfoPageIsNotCountedInTheLastSound)
{
    // A 5-byte sound page puts the sound-info page at an odd distance; the pad is not sound.
    Load(SoundFile({5}, {{0, 5}}));
    ASSERT_TRUE(PMSoundInfoPagePadded);
    EXPECT_EQ(PM_GetPageSize(1), 6u);
    PMDigitizedSound list[1] = {};
    ASSERT_EQ(PM_ReadDigitizedSounds(list, 1), 1);
    EXPECT_EQ(list[0].length, 5);
}

} // namespace
