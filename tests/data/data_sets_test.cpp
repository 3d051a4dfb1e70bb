// The three data sets the builder writes are read by every reader without complaint: every page,
// map, graphics chunk, effect set and music piece, with nothing printed.
#include "data_test_support.h"

#include "data/page_file.h"
#include "sound/sound_manager.h"
#include "video/display.h"

namespace {

// Writes one complete data set into the temporary directory, then drives the readers over it in
// start-up order: pages, maps, graphics, sounds, music. A Quit arrives as an exception and printed
// text is captured, so both are judged only after the borrowed display and sound globals are
// restored. Each parameter set repeats the whole run.
struct SetCase
{
    mkdata::DataSet set;
    const char *ext;
    int missing;
    int levels;
};

class DataSetTest : public datatest::DataFileTest, public ::testing::WithParamInterface<SetCase>
{
};

TEST_P(DataSetTest, EveryFileIsReadWithoutComplaint)
{
    const SetCase &c = GetParam();
    mkdata::DataSetOptions options;
    options.set = c.set;
    mkdata::WriteDataSet(directory->path(), options);
    // Replaces the fixture's default of bk6 with no missing episodes, so it has to come before the
    // start-up calls below.
    datatest::UseExtension(c.ext, c.missing);
    SDMode previousMode = SoundMode;
    SDL_Surface *surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 200, 8, 0, 0, 0, 0);
    ASSERT_NE(surface, nullptr);
    // Saved only after the surface is known to exist: a failed assertion above returns with no
    // global changed.
    SDL_Surface *previousSurface = curSurface;
    unsigned previousFactor = scaleFactor;
    curSurface = surface;
    scaleFactor = 1;

    testing::internal::CaptureStdout();
    std::string quit;
    try
    {
        PM_Startup();
        CA_Startup();
        EXPECT_EQ(mapon, -1);
        int maps = 0;
        for (int map = 0; map < NUMMAPS; map++)
        {
            // Map slots without a header are skipped, so the count below covers only maps that are
            // present.
            if (!mapheaderseg[map])
                continue;
            CA_CacheMap(map);
            maps++;
        }
        EXPECT_EQ(maps, c.levels);
        // An absent chunk is passed over quietly here; the grsegs checks at the end are what catch
        // a missing one.
        for (int chunk = 0; chunk < NUMCHUNKS; chunk++)
            CA_CacheGrChunk(chunk);
        for (int chunk : {TitleScreenChunk, CreditsScreenChunk})
            CA_CacheScreen(chunk);
        for (SDMode mode : {sfx_Off, sfx_PC, sfx_AdLib})
        {
            SoundMode = mode;
            CA_LoadAllSounds();
        }
        for (int music = 0; music < LASTMUSIC; music++)
            EXPECT_GT(CA_CacheAudioChunk(STARTMUSIC + music), 2);
        PMDigitizedSound sounds[100];
        EXPECT_GE(PM_ReadDigitizedSounds(sounds, 100), 46);
    }
    catch (const QuitCalled &called)
    {
        quit = called.message;
    }
    // Outside the try block so that capture also ends after a Quit.
    std::string printed = testing::internal::GetCapturedStdout();
    SoundMode = previousMode;
    curSurface = previousSurface;
    scaleFactor = previousFactor;
    SDL_FreeSurface(surface);

    EXPECT_EQ(quit, "");
    EXPECT_EQ(printed, "");
    // The chunks every screen of the program needs are present.
    for (int chunk : {PictureTableChunk, Font0Chunk, Font1Chunk, StatusBarPic, RatingPic, HighScoresTitlePic,
                      STARTTILE8, STARTDEMOS, STARTDEMOS + NUMDEMOS - 1})
        EXPECT_NE(grsegs[chunk], nullptr) << "chunk " << chunk;
    EXPECT_GE(PMSoundStart - PMSpriteStart, 436);
}

// Levels come to ten per episode present: with 3 of 6 missing, (6 - 3) * 10 = 30.
INSTANTIATE_TEST_SUITE_P(AllSets, DataSetTest,
                         ::testing::Values(SetCase{mkdata::DataSet::bk6, "bk6", 0, 60},
                                           SetCase{mkdata::DataSet::bk3, "bk3", 3, 30},
                                           SetCase{mkdata::DataSet::bk1, "bk1", 5, 10}),
                         [](const ::testing::TestParamInfo<SetCase> &info) { return std::string(info.param.ext); });

} // namespace
