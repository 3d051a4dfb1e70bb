// The settings file: defaults, bad lines reported with file and line, the writer keeping the user's
// own lines, and the write going through a rename.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "extras/settings.h"
#include "mkdata/fixtures.h"

namespace {

std::string ReadText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const std::string &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override { SettingsReset(); }
  void TearDown() override { SettingsReset(); }
  mkdata::TempDir dir;
};

TEST_F(SettingsFile, DefaultsKeepTheGameAsItWasMade) {
  SettingsStartup(dir.path().c_str());
  EXPECT_FALSE(settings::smooth.Value());
  EXPECT_EQ(settings::max_fps.Value(), 0);
  EXPECT_TRUE(settings::vsync.Value());
  EXPECT_EQ(settings::fullscreen.Value(), fs_mode);
  EXPECT_EQ(settings::desktop_scale.Value(), ds_multiple);
  EXPECT_EQ(settings::render_threads.Value(), 1);
  EXPECT_FALSE(settings::mouse_look.Value());
  EXPECT_EQ(settings::mouse_look_speed.Value(), 20);
  EXPECT_TRUE(settings::mouse_move.Value());
  EXPECT_EQ(settings::keys.Value(), kl_classic);
  EXPECT_EQ(settings::music_volume.Value(), 100);
  EXPECT_EQ(settings::effects_volume.Value(), 100);
  EXPECT_FALSE(settings::volume_keys.Value());
  EXPECT_FALSE(settings::automap.Value());
  EXPECT_EQ(SettingsPath(), dir.path() + "/tarnvale.ini");
}

TEST_F(SettingsFile, ValuesAreReadAndBadLinesKeepTheDefaultNamingFileAndLine) {
  struct Case {
    const char *line;
    setting_t setting;
    int value;           // after the line is read
    const char *report;  // part of the message on standard error, "" for a good line
  };
  const Case cases[] = {
      {"smooth = on", set_smooth, 1, ""},
      {"  max_fps=144  ", set_max_fps, 144, ""},
      {"fullscreen = desktop", set_fullscreen, 1, ""},
      {"keys = wasd", set_keys, 1, ""},
      {"music_volume = 0", set_music_volume, 0, ""},
      {"effects_volume = 101", set_effects_volume, 100, "takes a whole number from 0 to 100"},
      {"render_threads = 4x", set_render_threads, 1, "not \"4x\""},
      {"mouse_move = maybe", set_mouse_move, 1, "takes on or off"},
      {"fullscreen = window", set_fullscreen, 0, "takes mode or desktop"},
      {"max_fps = 99999999999999", set_max_fps, 0, "takes a whole number"},
      {"frobnicate = 3", set_smooth, 0, "unknown setting \"frobnicate\""},
      {"smooth on", set_smooth, 0, "a line of the form"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    SettingsReset();
    std::string text = std::string("# a comment\n\n; another\n") + c.line + "\n";
    ::testing::internal::CaptureStderr();
    int bad = SettingsParse(text, "/some/where/tarnvale.ini");
    std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(SettingValue(c.setting), c.value);
    if (c.report[0]) {
      EXPECT_EQ(bad, 1);
      EXPECT_EQ(report.rfind("/some/where/tarnvale.ini:4: ", 0), 0u) << report;
      EXPECT_NE(report.find(c.report), std::string::npos) << report;
    } else {
      EXPECT_EQ(bad, 0);
      EXPECT_EQ(report, "");
    }
  }
}

TEST_F(SettingsFile, AMissingFileIsWrittenWithEveryKeyAndReadsBackTheSame) {
  SettingsStartup(dir.path().c_str());
  settings::music_volume.Change(250);  // clamped to 100
  EXPECT_EQ(settings::music_volume.Value(), 100);
  settings::effects_volume.Change(40);
  ASSERT_TRUE(SettingsShutdown());
  std::string text = ReadText(dir.path() + "/tarnvale.ini");
  for (int i = 0; i < NUMSETTINGS; i++)
    EXPECT_NE(text.find(std::string("\n") + settinginfo[i].key + " = "), std::string::npos)
        << settinginfo[i].key;
  EXPECT_NE(text.find("effects_volume = 40\n"), std::string::npos);
  EXPECT_FALSE(std::ifstream(dir.path() + "/tarnvale.ini.tmp").good());

  SettingsReset();
  ::testing::internal::CaptureStderr();
  SettingsStartup(dir.path().c_str());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(settings::effects_volume.Value(), 40);
}

TEST_F(SettingsFile, WritingKeepsTheUsersLinesAndChangesOnlyTheValues) {
  const std::string path = dir.path() + "/tarnvale.ini";
  WriteText(path, "# mine\nsmooth = on   \nbogus line\nmusic_volume=30\n");
  ::testing::internal::CaptureStderr();
  SettingsStartup(dir.path().c_str());
  ::testing::internal::GetCapturedStderr();
  // Nothing changed: an existing file is left exactly as it is.
  ASSERT_TRUE(SettingsShutdown());
  EXPECT_EQ(ReadText(path), "# mine\nsmooth = on   \nbogus line\nmusic_volume=30\n");

  settings::music_volume.Change(70);
  ASSERT_TRUE(SettingsShutdown());
  std::string text = ReadText(path);
  EXPECT_EQ(text.rfind("# mine\nsmooth = on\nbogus line\nmusic_volume = 70\n", 0), 0u) << text;
  EXPECT_NE(text.find("\nautomap = off\n"), std::string::npos);
}

TEST_F(SettingsFile, AFileThatIsNotAPlainSmallFileIsNeitherReadNorReplaced) {
  const std::string path = dir.path() + "/tarnvale.ini";
  std::string huge(70 * 1024, '#');
  WriteText(path, huge);
  ::testing::internal::CaptureStderr();
  SettingsStartup(dir.path().c_str());
  std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find(path + ": larger than"), std::string::npos);
  settings::smooth.Change(true);
  EXPECT_TRUE(SettingsShutdown());
  EXPECT_EQ(ReadText(path), huge);
}

TEST_F(SettingsFile, AFailedWriteIsReportedAndKeepsTheOldFile) {
  // The configuration directory is a path under a plain file, so nothing can be created there.
  const std::string blocker = dir.path() + "/plainfile";
  WriteText(blocker, "x");
  SettingsStartup(blocker.c_str());
  settings::automap.Change(true);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(SettingsShutdown());
  std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find(blocker + "/tarnvale.ini: could not be written"), std::string::npos) << report;
}

}  // namespace
