// The music player: the page of titles picked by the clock, a chosen title's music and its mark.
#include "menu_engine.h"

#include <cstring>
#include <stdexcept>

#include "menu/jukebox.h"
#include "menu/menu_framework.h"
#include "sound/adlib_music.h"

namespace {

using namespace menutest;

class Jukebox : public testing::Test {
 protected:
  void SetUp() override
  {
    StartEngine(mkdata::DataSet::bk6);
    memcpy(saved, MusicItems, sizeof saved);
    EndScriptAfter(60000, "the music player was still waiting when the script ended");
  }
  void TearDown() override
  {
    SleepWatcher() = nullptr;
    Timeline().clear();
    IN_ClearKeysDown();
    memcpy(MusicItems, saved, sizeof saved);
    MusicMenu.current = 0;
  }
  CP_itemtype saved[JukeboxTitles];
};

TEST_F(Jukebox, EachPageStartsItsOwnTitlesMusic)
{
  ASSERT_TRUE(AdLibPresent);
  SD_SetMusicMode(smm_AdLib);
  bool seen[3] = {};
  // The page is (milliseconds / 10) mod 3 once the player has faded out; runs opened 10 ms apart
  // meet every page within a few runs.
  for (int clock = 0; clock < 9 && !(seen[0] && seen[1] && seen[2]); clock++) {
    SCOPED_TRACE(clock);
    memcpy(MusicItems, saved, sizeof saved);
    MusicMenu.current = 0;
    while ((GetMilliseconds() / 10) % 3 != uint32_t(clock % 3))
      AdvanceVirtualClock(1);
    // The second title, then the fourth, then leave.
    Script({{SDLK_DOWN}, {SDLK_RETURN}, {SDLK_DOWN}, {SDLK_DOWN}, {SDLK_RETURN}, {SDLK_ESCAPE}});
    int musicAfterFirst = -1;
    int marksAfterFirst = 0;
    Timeline().emplace(GetMilliseconds() + 3000, [&] {
      musicAfterFirst = lastmusic;
      for (const CP_itemtype &item : MusicItems)
        marksAfterFirst += item.active == 2;
    });
    DoJukebox();
    int page = -1;
    for (int p = 0; p < 3; p++)
      if (MusicItems[p * 6 + 3].active == 2)
        page = p;
    ASSERT_GE(page, 0) << "the fourth title of a page is marked";
    seen[page] = true;
    EXPECT_EQ(musicAfterFirst, JukeboxSongs[page * 6 + 1]);
    EXPECT_EQ(marksAfterFirst, 1);
    EXPECT_EQ(lastmusic, JukeboxSongs[page * 6 + 3]);
    EXPECT_EQ(MusicItems[page * 6 + 1].active, 1) << "the title played before is unmarked";
    Timeline().clear();
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST_F(Jukebox, WithoutSoundHardwareItReturnsAtOnce)
{
  AdLibPresent = SoundBlasterPresent = false;
  const uint32_t start = GetMilliseconds();
  DoJukebox();
  AdLibPresent = SoundBlasterPresent = true;
  EXPECT_EQ(GetMilliseconds(), start);
}

}  // namespace
