// The settings file: defaults, bad lines reported with file and line and what is kept, the writer
// keeping the user's own lines, the write going through a rename, and a file that is there but cannot
// be read reported and never replaced.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "extras/settings.h"
#include "mkdata/fixtures.h"

namespace {

// Binary mode keeps line endings as they are on disk, so the exact comparisons below hold. A file
// that cannot be opened gives an empty string, not an error.
std::string ReadText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const std::string &path, const std::string &text) {
  // The stream is a temporary, destroyed at the end of this statement, so the text is flushed and
  // closed before a test goes on to read the file.
  std::ofstream(path, std::ios::binary) << text;
}

class SettingsFile : public ::testing::Test {
 protected:
  // The settings outlive a single test, so they are reset on both sides: no test sees another's
  // values.
  void SetUp() override { SettingsReset(); }
  void TearDown() override { SettingsReset(); }
  mkdata::TempDir dir;
};

TEST_F(SettingsFile, DefaultsKeepTheGameAsItWasMade) {
  SettingsStartup(dir.path().c_str());
  EXPECT_FALSE(settings::smooth.Value());
  EXPECT_EQ(settings::max_fps.Value(), kMaxFpsDisplay);  // only read with smooth motion on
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
      {"max_fps = 99999999999999", set_max_fps, kMaxFpsDisplay, "takes display or a whole number from 0 to 1000"},
      {"max_fps = 0", set_max_fps, 0, ""},
      {"max_fps = display", set_max_fps, kMaxFpsDisplay, ""},
      {"max_fps = -1", set_max_fps, kMaxFpsDisplay, "not \"-1\"; it keeps its default, display"},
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

// The first writers put "max_fps = 0" (no cap, the default then) under their comment: that line is
// read as today's default, the display's rate, and the writer renews the comment above it so that a
// 0 the player writes afterwards means no cap. Any other 0, or another number under the old comment,
// is the player's.
TEST_F(SettingsFile, TheOldWritersDefaultMaxFpsIsReadAsTheDisplaysRate) {
  const std::string oldblock = "\n# With smooth motion, frames a second at most (0 = no cap).\nmax_fps = 0\n";
  struct Case {
    std::string text;
    int value;
  };
  const Case cases[] = {
      {"# Tarnvale's own settings. Every default keeps the game as it was made.\n\n# Draw the view between tics at "
       "the display's rate (on/off).\nsmooth = on\n" + oldblock,
       kMaxFpsDisplay},
      {oldblock, kMaxFpsDisplay},
      {"max_fps = 0\n", 0},
      {"# no cap for me\nmax_fps = 0\n", 0},
      {"# With smooth motion, frames a second at most (0 = no cap).\nmax_fps = 144\n", 144},
      {"# With smooth motion, frames a second at most (0 = no cap).\n\nmax_fps = 0\n", 0},
  };
  const std::string path = dir.path() + "/tarnvale.ini";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    WriteText(path, c.text);
    SettingsStartup(dir.path().c_str());
    EXPECT_EQ(settings::max_fps.Value(), c.value);
  }

  // Written back, the old block says today's comment and value; read again, it keeps them, and a 0
  // the player puts under the new comment is no cap.
  WriteText(path, oldblock);
  SettingsStartup(dir.path().c_str());
  settings::music_volume.Change(50);
  ASSERT_TRUE(SettingsShutdown());
  const std::string text = ReadText(path);
  EXPECT_EQ(text.find("(0 = no cap)."), std::string::npos) << text;
  EXPECT_NE(text.find(std::string("# ") + settinginfo[set_max_fps].comment + "\nmax_fps = display\n"),
            std::string::npos) << text;
  SettingsStartup(dir.path().c_str());
  EXPECT_EQ(settings::max_fps.Value(), kMaxFpsDisplay);
  std::string edited = text;
  edited.replace(edited.find("max_fps = display"), 17, "max_fps = 0");
  WriteText(path, edited);
  SettingsStartup(dir.path().c_str());
  EXPECT_EQ(settings::max_fps.Value(), 0);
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

TEST_F(SettingsFile, AFailedWriteSaysWhetherAnOldFileIsKept) {
  // A folder at the temporary name: the new text cannot be written beside the file.
  for (bool old : {true, false}) {
    SCOPED_TRACE(old ? "an old file" : "no old file");
    mkdata::TempDir here;
    const std::string path = here.path() + "/tarnvale.ini";
    if (old)
      WriteText(path, "smooth = off\n");
    ASSERT_EQ(mkdir((path + ".tmp").c_str(), 0755), 0);
    SettingsStartup(here.path().c_str());
    settings::automap.Change(true);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(SettingsShutdown());
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(report.rfind(path + ": could not be written (", 0), 0u) << report;
    if (old) {
      EXPECT_NE(report.find("; the old file is kept\n"), std::string::npos) << report;
      EXPECT_EQ(ReadText(path), "smooth = off\n");
    } else {
      EXPECT_NE(report.find("; no settings file was made\n"), std::string::npos) << report;
      struct stat info;
      EXPECT_NE(lstat(path.c_str(), &info), 0);
    }
    rmdir((path + ".tmp").c_str());
  }
}

// What a name holds, to tell that nothing was put in its place: its kind, a link's target, a file's
// text.
std::string Describe(const std::string &path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0)
    return "nothing";
  if (S_ISLNK(info.st_mode)) {
    char target[4096];
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    return "link to " + std::string(target, length > 0 ? static_cast<size_t>(length) : 0);
  }
  if (S_ISDIR(info.st_mode))
    return "folder";
  if (S_ISFIFO(info.st_mode))
    return "FIFO";
  return "file: " + ReadText(path);
}

// A tarnvale.ini that is there but cannot be read is reported with its path and why, every setting
// keeps its default, and the thing at that name is left as it is at shut-down, though a setting changed.
TEST_F(SettingsFile, AFileThatCannotBeReadIsReportedAndNeverReplaced) {
  const bool root = geteuid() == 0;
  struct Row {
    const char *what;
    bool (*make)(const std::string &dir, const std::string &path);  // false: cannot be made here
    const char *why;  // in the message
    const char *under;  // "": the file is in the test's folder; else the name of the configuration folder in it
  };
  const Row rows[] = {
      {"a folder", [](const std::string &, const std::string &path) { return mkdir(path.c_str(), 0755) == 0; },
       "(a folder, not a file)", ""},
      {"a FIFO", [](const std::string &, const std::string &path) { return mkfifo(path.c_str(), 0644) == 0; },
       "(a FIFO, not a plain file)", ""},
      {"a link to /dev/zero", [](const std::string &, const std::string &path) { return symlink("/dev/zero", path.c_str()) == 0; },
       "(a device, not a plain file)", ""},
      {"a link to /dev/urandom",
       [](const std::string &, const std::string &path) { return symlink("/dev/urandom", path.c_str()) == 0; },
       "(a device, not a plain file)", ""},
      {"a dangling link",
       [](const std::string &dir, const std::string &path) { return symlink((dir + "/gone.ini").c_str(), path.c_str()) == 0; },
       "(a link to nothing)", ""},
      {"a loop of links",
       [](const std::string &dir, const std::string &path) {
         return symlink(path.c_str(), (dir + "/other.ini").c_str()) == 0 &&
                symlink((dir + "/other.ini").c_str(), path.c_str()) == 0;
       },
       "(a loop of links)", ""},
      {"a file without read permission",
       [](const std::string &, const std::string &path) {
         WriteText(path, "smooth = on\n");
         return chmod(path.c_str(), 0) == 0;
       },
       "(Permission denied)", ""},
      {"a name under a plain file",
       [](const std::string &dir, const std::string &) {
         WriteText(dir + "/notafolder", "smooth = on\n");
         return true;
       },
       "(Not a directory)", "notafolder"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    if (root && std::string(row.why) == "(Permission denied)") {
      // Root reads a file of any mode: the permission row needs an ordinary user.
      std::printf("[  NOTE    ] %s: not tried as root\n", row.what);
      continue;
    }
    mkdata::TempDir here;
    const std::string configdir = row.under[0] ? here.path() + "/" + row.under : here.path();
    const std::string path = configdir + "/tarnvale.ini";
    ASSERT_TRUE(row.make(here.path(), path));
    const std::string before = Describe(row.under[0] ? configdir : path);
    SettingsReset();
    ::testing::internal::CaptureStderr();
    SettingsStartup(configdir.c_str());
    std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(report, path + ": cannot be read " + row.why +
                          "; every setting keeps its default, and the file is not written\n");
    EXPECT_FALSE(settings::smooth.Value());
    settings::smooth.Change(true);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(SettingsShutdown());
    report = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(report, "") << "said once, at the start";
    EXPECT_EQ(Describe(row.under[0] ? configdir : path), before);
    EXPECT_EQ(Describe(path + ".tmp"), "nothing");
    chmod(path.c_str(), 0644);
  }
}

// The reader's messages say what is true: a leading byte-order mark is no part of the first key, a
// bad value names what the setting keeps, a key set twice says the later value is used, a NUL is
// shown rather than cutting the message.
TEST_F(SettingsFile, TheReadersMessagesSayWhatIsKept) {
  struct Case {
    std::string text;
    setting_t setting;
    int value;            // after the text is read
    const char *report;   // the whole report, "" for none
  };
  const Case cases[] = {
      {"\xEF\xBB\xBFsmooth = on\n", set_smooth, 1, ""},
      {"\xEF\xBB\xBF\n# comment\nmusic_volume = 30\n", set_music_volume, 30, ""},
      {"smooth = maybe\n", set_smooth, 0,
       "P:1: \"smooth\" takes on or off, not \"maybe\"; it keeps its default, off\n"},
      {"smooth = on\n\nsmooth = maybe\n", set_smooth, 1,
       "P:3: \"smooth\" takes on or off, not \"maybe\"; it keeps on from line 1\n"},
      {"music_volume = 30\nmusic_volume = 70\n", set_music_volume, 70,
       "P:2: \"music_volume\" was already set on line 1; this later value, 70, is used\n"},
      {std::string("smo\0oth = on\n", 13), set_smooth, 0, "P:1: unknown setting \"smo\\x00oth\"\n"},
      {std::string("keys = wa\0sd\n", 13), set_keys, kl_classic,
       "P:1: \"keys\" takes classic or wasd, not \"wa\\x00sd\"; it keeps its default, classic\n"},
      {"\x1B[2Jsmooth\n", set_smooth, 0,
       "P:1: a line of the form \"key = value\" is expected, not \"\\x1B[2Jsmooth\"\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    SettingsReset();
    ::testing::internal::CaptureStderr();
    SettingsParse(c.text, "P");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.report);
    EXPECT_EQ(SettingValue(c.setting), c.value);
  }
}

TEST_F(SettingsFile, APathGivenWithATrailingSlashIsNamedWithOne) {
  WriteText(dir.path() + "/tarnvale.ini", "frobnicate = 1\n");
  for (const std::string &given : {dir.path() + "/", dir.path() + "//", dir.path()}) {
    SCOPED_TRACE(given);
    ::testing::internal::CaptureStderr();
    SettingsStartup(given.c_str());
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(SettingsPath(), dir.path() + "/tarnvale.ini");
    EXPECT_EQ(report.rfind(dir.path() + "/tarnvale.ini:1: unknown setting", 0), 0u) << report;
  }
}

}  // namespace
