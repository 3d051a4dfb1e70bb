// The installed program: `cmake --install` into a temporary DESTDIR holds exactly the player's
// files, the programs in games/ (stripped of the sections Debian strips when installed stripped);
// the desktop entry and the metadata validate, the manual pages render without warnings and the
// changelog is Debian's, compressed as Debian compresses;
// the installed launcher, run with a fresh HOME, keeps the player's files in the player's
// directory, finds the data, builds the free set once and passes its arguments on; and the Debian
// package built from the tree holds the same files, names its dependencies, passes lintian without
// an error or a warning and plays from a `dpkg -x` extraction. Checks that need a tool missing from the machine are skipped
// (scripts/test installs them all).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "mkdata/fixtures.h"
#include "mkdata/freedoom/licence_files.h"

using namespace mkdata;
namespace fs = std::filesystem;

namespace {

const std::string kAppId = TARNVALE_APP_ID;
// The programs' directory under the prefix: games/, so /usr/games in the package. Nothing here
// looks for the programs on PATH (root's PATH lacks /usr/games).
const std::string kGames = TARNVALE_GAMESDIR;

// Every file the installation puts under the prefix, and whether it is a program.
const std::map<std::string, bool> kInstalledFiles = {
    {kGames + "/tarnvale", true},
    {kGames + "/tarnvale-mkdata", true},
    {kGames + "/tarnvale-play", true},
    {"share/man/man6/tarnvale.6.gz", false},
    {"share/man/man6/tarnvale-mkdata.6.gz", false},
    {"share/man/man6/tarnvale-play.6.gz", false},
    {"share/applications/" + kAppId + ".desktop", false},
    {"share/metainfo/" + kAppId + ".metainfo.xml", false},
    {"share/icons/hicolor/32x32/apps/tarnvale.png", false},
    {"share/icons/hicolor/64x64/apps/tarnvale.png", false},
    {"share/icons/hicolor/128x128/apps/tarnvale.png", false},
    {"share/icons/hicolor/256x256/apps/tarnvale.png", false},
    {"share/doc/tarnvale/copyright", false},
    {"share/doc/tarnvale/README.md", false},
    {"share/doc/tarnvale/SETTINGS.md", false},
    {"share/doc/tarnvale/LEVEL_FORMAT.md", false},
    {"share/doc/tarnvale/changelog.gz", false},
    {"share/lintian/overrides/tarnvale", false},
};

// The path of `name` on PATH, or "".
std::string Tool(const std::string &name) {
  const char *path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

// Sets (or, with nullopt, removes) environment variables for the life of the object.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::initializer_list<std::pair<std::string, std::optional<std::string>>> values) {
    for (const auto &v : values) {
      const char *old = std::getenv(v.first.c_str());
      saved_.emplace_back(v.first, old ? std::optional<std::string>(old) : std::nullopt);
      Set(v.first, v.second);
    }
  }
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Set(it->first, it->second);
  }
  ScopedEnvironment(const ScopedEnvironment &) = delete;
  ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

 private:
  static void Set(const std::string &name, const std::optional<std::string> &value) {
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Every regular file under `root`, by its path relative to `root`.
std::set<std::string> FilesUnder(const std::string &root) {
  std::set<std::string> files;
  for (const auto &entry : fs::recursive_directory_iterator(root))
    if (!entry.is_directory()) files.insert(fs::relative(entry.path(), root).string());
  return files;
}

std::string Text(const std::string &path) {
  const Bytes b = ReadFileBytes(path);
  return std::string(b.begin(), b.end());
}

bool Executable(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && (st.st_mode & 0111) == 0111;
}

// An installed tree of our own: cmake --install of this build with prefix /usr into a DESTDIR.
class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    destdir_ = new TempDir;
    ScopedEnvironment env({{"DESTDIR", destdir_->path()}});
    install_ = new HeadlessRun(RunHeadless(destdir_->path(), TARNVALE_CMAKE_COMMAND,
                                           {"--install", TARNVALE_BINARY_DIR, "--prefix", "/usr"}));
  }
  static void TearDownTestSuite() {
    delete install_;
    delete destdir_;
  }
  void SetUp() override { ASSERT_EQ(install_->exit_code, 0) << install_->out << install_->err; }
  static std::string Prefix() { return destdir_->path() + "/usr"; }

  static TempDir *destdir_;
  static HeadlessRun *install_;
};
TempDir *Installed::destdir_ = nullptr;
HeadlessRun *Installed::install_ = nullptr;

// A player's world for the launcher: a HOME with a space in its name, and small data sets.
struct Player {
  TempDir root;
  std::string home = root.path() + "/home of a player";
  std::string player_dir = home + "/.local/share/tarnvale";
  std::string sets = root.path() + "/sets";
  Player() {
    fs::create_directories(home);
    for (DataSet set : {DataSet::bk1, DataSet::bk3}) {
      fs::create_directories(Set(set));
      WriteDataSet(Set(set), DataSetOptions{set, 1, false});
    }
  }
  std::string Set(DataSet set) const { return sets + "/" + Extension(set); }
};

// Runs the launcher `program` in `dir` up to the game's first key wait (then closes it), or to
// its end when `to_wait` is false.
HeadlessRun Launch(const std::string &program, std::vector<std::string> args, bool to_wait = true,
                   const std::string &dir = "/") {
  HeadlessRun r = RunHeadless(dir, program, std::move(args), to_wait ? 5 : 0);
  EXPECT_TRUE(r.finished) << program << " did not end";
  return r;
}

const std::vector<std::string> kSmallWindow = {"--windowed", "--res", "320", "200"};

}  // namespace

TEST_F(Installed, HoldsThePlayersFilesAndNothingElse) {
  std::set<std::string> expected;
  for (const auto &f : kInstalledFiles) expected.insert("usr/" + f.first);
  EXPECT_EQ(FilesUnder(destdir_->path()), expected);
  for (const auto &f : kInstalledFiles) EXPECT_EQ(Executable(Prefix() + "/" + f.first), f.second) << f.first;
  // The installed builder is the build's, under its installed name.
  HeadlessRun usage = RunHeadless("/", Prefix() + "/" + kGames + "/tarnvale-mkdata", {});
  EXPECT_EQ(usage.exit_code, 2);
  EXPECT_NE(usage.err.find("--icon SIZE FILE.png"), std::string::npos) << usage.err;
}

TEST_F(Installed, DesktopEntryAndMetadataValidateAndNameTheInstalledFiles) {
  const std::string desktop = Prefix() + "/share/applications/" + kAppId + ".desktop";
  const std::string metainfo = Prefix() + "/share/metainfo/" + kAppId + ".metainfo.xml";
  const std::string entry = Text(desktop);
  // The launcher by its installed path (the prefix's, without the DESTDIR).
  EXPECT_NE(entry.find("\nExec=/usr/" + kGames + "/tarnvale-play --windowed\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nIcon=tarnvale\n"), std::string::npos) << entry;
  const std::string meta = Text(metainfo);
  EXPECT_NE(meta.find("<id>" + kAppId + "</id>"), std::string::npos);
  EXPECT_NE(meta.find("<launchable type=\"desktop-id\">" + kAppId + ".desktop</launchable>"), std::string::npos);
  EXPECT_NE(meta.find("<release version=\"" TARNVALE_VERSION "\""), std::string::npos) << "the release is the package's";
  for (const char *binary : {"tarnvale", "tarnvale-play", "tarnvale-mkdata"})
    EXPECT_NE(meta.find(std::string("<binary>") + binary + "</binary>"), std::string::npos) << binary;

  const std::string desktop_validate = Tool("desktop-file-validate"), appstream = Tool("appstreamcli");
  if (desktop_validate.empty() || appstream.empty()) GTEST_SKIP() << "desktop-file-validate or appstreamcli is missing";
  HeadlessRun d = RunHeadless("/", desktop_validate, {desktop});
  EXPECT_EQ(d.exit_code, 0) << d.out << d.err;
  EXPECT_EQ(d.out + d.err, "") << "every hint is a fault to mend";
  HeadlessRun a = RunHeadless("/", appstream, {"validate", "--no-net", "--pedantic", "--no-color", metainfo});
  EXPECT_EQ(a.exit_code, 0) << a.out << a.err;
  EXPECT_NE(a.out.find("Validation was successful."), std::string::npos) << a.out << a.err;
  EXPECT_EQ(a.out.find(": "), std::string::npos) << "no issue, not even a pedantic one: " << a.out;
}

TEST_F(Installed, ManualPagesRenderWithoutWarningsAndDescribeEveryOption) {
  const std::string groff = Tool("groff"), man = Tool("man");
  if (groff.empty() || man.empty()) GTEST_SKIP() << "groff or man is missing";
  HeadlessRun help = RunHeadless("/", Prefix() + "/" + kGames + "/tarnvale", {"--help"});
  ASSERT_EQ(help.exit_code, 1);
  // Each option word of the game's help text and of the builder's usage, in its own page.
  auto options_in = [](const std::string &text) {
    std::set<std::string> options;
    for (size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
      size_t end = at + 2;
      while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-')) end++;
      if (end > at + 2) options.insert(text.substr(at, end - at));
    }
    return options;
  };
  std::set<std::string> game_options = options_in(help.out);
  game_options.insert({"--windowed-mouse", "--quimpet", "--mission"});  // in the help text as "--windowed[-mouse]"; hidden ones
  HeadlessRun usage = RunHeadless("/", Prefix() + "/" + kGames + "/tarnvale-mkdata", {});
  const std::map<std::string, std::set<std::string>> must_describe = {
      {"tarnvale", game_options},
      {"tarnvale-mkdata", options_in(usage.err)},
      {"tarnvale-play", {"XDG_DATA_HOME", "TARNVALE_DATA", "FREEDOOM_DIR", "--configdir", ".local/share/tarnvale", "free-data"}},
  };
  ASSERT_GE(must_describe.at("tarnvale").size(), 20u) << help.out;
  ASSERT_GE(must_describe.at("tarnvale-mkdata").size(), 6u) << usage.err;
  TempDir work;
  ScopedEnvironment env({{"MANWIDTH", "200"}, {"MANPAGER", "cat"}, {"PAGER", "cat"}, {"MAN_KEEP_FORMATTING", std::nullopt}});
  for (const auto &page : must_describe) {
    SCOPED_TRACE(page.first);
    const std::string compressed = Prefix() + "/share/man/man6/" + page.first + ".6.gz";
    const Bytes source = freedoom::ReadPossiblyCompressed(compressed);
    WriteFileBytes(work.file(page.first + ".6"), source);
    HeadlessRun lint = RunHeadless(work.path(), groff, {"-man", "-ww", "-z", "-t", page.first + ".6"});
    EXPECT_EQ(lint.exit_code, 0);
    EXPECT_EQ(lint.err, "") << "groff warns";
    HeadlessRun shown = RunHeadless(work.path(), man, {"-l", compressed});
    EXPECT_EQ(shown.exit_code, 0) << shown.err;
    // Rendered text: hyphens may come out as U+2010, so compare on plain hyphens.
    std::string text = shown.out;
    for (const std::string &fancy : {std::string("\u2010"), std::string("\u2212")})
      for (size_t at; (at = text.find(fancy)) != std::string::npos;) text.replace(at, fancy.size(), "-");
    EXPECT_NE(text.find("NAME"), std::string::npos);
    EXPECT_NE(text.find(page.first + " - "), std::string::npos) << text.substr(0, 300);
    for (const std::string &option : page.second) EXPECT_NE(text.find(option), std::string::npos) << option;
  }
}

TEST_F(Installed, ChangelogIsDebiansWithThisVersionOnTopCompressedWithoutNameOrTime) {
  const std::string compressed = Prefix() + "/share/doc/tarnvale/changelog.gz";
  const Bytes gz = ReadFileBytes(compressed);
  ASSERT_GE(gz.size(), 18u);
  EXPECT_TRUE(gz[0] == 0x1f && gz[1] == 0x8b) << "gzip";
  EXPECT_EQ(gz[3] & 0x08, 0) << "no file name inside (gzip -n)";
  EXPECT_EQ(gz[4] | gz[5] | gz[6] | gz[7], 0) << "no time stamp inside (gzip -n)";
  EXPECT_EQ(gz[8], 2) << "best compression (gzip -9)";
  const std::string changelog = TARNVALE_SOURCE_DIR "/data/changelog";
  EXPECT_EQ(freedoom::ReadPossiblyCompressed(compressed), ReadFileBytes(changelog));

  const std::string parse = Tool("dpkg-parsechangelog");
  if (parse.empty()) GTEST_SKIP() << "dpkg-parsechangelog is missing";
  const std::map<std::string, std::string> fields = {
      {"Source", "tarnvale"}, {"Version", TARNVALE_VERSION}, {"Distribution", "unstable"}};
  for (const auto &f : fields) {
    HeadlessRun r = RunHeadless("/", parse, {"-l", changelog, "-S", f.first});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "") << "dpkg-parsechangelog warns";
    EXPECT_EQ(r.out, f.second + "\n") << f.first;
  }
}

TEST_F(Installed, LauncherKeepsThePlayersFilesInTheirDirectoryAndGivesItToTheGame) {
  // A fresh HOME with a space in its name, XDG_DATA_HOME unset, then absolute, then relative
  // (which the XDG rules say to ignore).
  struct Case {
    const char *name;
    std::optional<std::string> xdg_data_home;  // relative to the player's root when not absolute
    std::string expected_dir;                  // likewise
  };
  Player p;
  const std::string absolute = p.root.path() + "/xdg data";
  const Case cases[] = {
      {"default", std::nullopt, p.player_dir},
      {"absolute XDG_DATA_HOME", absolute, absolute + "/tarnvale"},
      {"relative XDG_DATA_HOME", std::string("relative/place"), p.player_dir},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(p.home + "/.local");
    ScopedEnvironment env({{"HOME", p.home}, {"XDG_DATA_HOME", c.xdg_data_home}, {"TARNVALE_DATA", p.Set(DataSet::bk1)}});
    HeadlessRun r = Launch(Prefix() + "/" + kGames + "/tarnvale-play", kSmallWindow);
    EXPECT_TRUE(r.reached_wait);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // A first run: one line, that F11 opens the settings.
    EXPECT_EQ(r.err, "tarnvale-play: F11 opens the settings (Beallitasok); " + c.expected_dir +
                         "/tarnvale.ini holds this first run's modern choices\n");
    // The configuration is written at a normal exit, into the --configdir the launcher gave.
    EXPECT_TRUE(fs::is_regular_file(c.expected_dir + "/config.bk1")) << r.err;
    EXPECT_FALSE(fs::exists(p.Set(DataSet::bk1) + "/config.bk1"));
    EXPECT_FALSE(fs::exists("/config.bk1"));
  }
  // Its own arguments reach the game: a bad one is the game's message and exit code.
  ScopedEnvironment env({{"HOME", p.home}, {"XDG_DATA_HOME", std::nullopt}, {"TARNVALE_DATA", p.Set(DataSet::bk1)}});
  HeadlessRun bad = Launch(Prefix() + "/" + kGames + "/tarnvale-play", {"--res", "321", "200"}, false);
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.out.find("--configdir <dir>"), std::string::npos) << "the help text follows the message: " << bad.out;
}

TEST_F(Installed, LauncherFirstRunWritesModernSettingsAndKeepsAChangedFile) {
  Player p;
  ScopedEnvironment env({{"HOME", p.home}, {"XDG_DATA_HOME", std::nullopt}, {"TARNVALE_DATA", p.Set(DataSet::bk1)}});
  const std::string launcher = Prefix() + "/" + kGames + "/tarnvale-play";
  const std::string ini = p.player_dir + "/tarnvale.ini";
  HeadlessRun first = Launch(launcher, kSmallWindow);
  EXPECT_EQ(first.exit_code, 0) << first.err;
  EXPECT_NE(first.err.find("F11 opens the settings"), std::string::npos) << first.err;
  const std::string modern = Text(ini);
  for (const char *line : {"\nsmooth = on\n", "\nmax_fps = display\n", "\nfullscreen = desktop\n", "\naspect = 4:3\n", "\nmouse_look = on\n",
                           "\nmouse_move = off\n", "\nautomap = on\n", "\nvolume_keys = on\n", "\nrender_threads = 4\n"})
    EXPECT_NE(modern.find(line), std::string::npos) << line << " in " << modern;
  EXPECT_NE(modern.find("F11"), std::string::npos) << "the comment says how to return to the game as made";
  EXPECT_EQ(modern.rfind("# ", 0), 0u) << "a comment at the top";
  // The game ran with it and changed nothing: the file is as the launcher wrote it.
  EXPECT_EQ(modern.find("pad_turn_speed"), std::string::npos) << modern;
  // The player's changes are kept, and the launcher says nothing more.
  const std::string mine = "# mine\nsmooth = off\n";
  WriteFileBytes(ini, Bytes(mine.begin(), mine.end()));
  HeadlessRun second = Launch(launcher, kSmallWindow);
  EXPECT_EQ(second.exit_code, 0) << second.err;
  EXPECT_EQ(second.err, "");
  EXPECT_EQ(Text(ini), mine);
  // The bare game, given the same directory without a settings file, writes the game's own defaults.
  fs::remove(ini);
  HeadlessRun bare = Launch(Prefix() + "/" + kGames + "/tarnvale", {"--windowed", "--res", "320", "200",
                                                                     "--configdir", p.player_dir}, true, p.Set(DataSet::bk1));
  EXPECT_EQ(bare.exit_code, 0) << bare.err;
  const std::string defaults = Text(ini);
  EXPECT_NE(defaults.find("\nsmooth = off\n"), std::string::npos) << defaults;
  EXPECT_NE(defaults.find("\nfullscreen = mode\n"), std::string::npos) << defaults;
}

TEST_F(Installed, LauncherPlaysTheNamedSetElseThePlayersOwnElseTheFreeSetBuiltOnce) {
  // Which set the game played shows in the name of the configuration file it wrote.
  Player p;
  ScopedEnvironment env({{"HOME", p.home}, {"XDG_DATA_HOME", std::nullopt}, {"TARNVALE_DATA", std::nullopt},
                         {"FREEDOOM_DIR", std::string()}});
  const std::string launcher = Prefix() + "/" + kGames + "/tarnvale-play";
  // Nothing named, nothing of the player's: the free set, built (no Freedoom: nothing downloaded).
  HeadlessRun first = Launch(launcher, kSmallWindow);
  EXPECT_EQ(first.exit_code, 0) << first.err;
  EXPECT_NE(first.err.find("building the free data set in " + p.player_dir + "/free-data"), std::string::npos) << first.err;
  EXPECT_EQ(first.err.find("downloading"), std::string::npos) << first.err;
  EXPECT_TRUE(fs::is_regular_file(p.player_dir + "/free-data/vswap.bk6"));
  EXPECT_EQ(Text(p.player_dir + "/free-data/.built-by"), "FREEDOOM_DIR \n");
  EXPECT_TRUE(fs::is_regular_file(p.player_dir + "/config.bk6"));
  EXPECT_FALSE(fs::exists(p.player_dir + "/freedoom"));
  // Played again: not built again.
  HeadlessRun again = Launch(launcher, kSmallWindow);
  EXPECT_EQ(again.exit_code, 0);
  EXPECT_EQ(again.err, "");
  // A builder newer than the set builds it again, and so does another source of art.
  const std::string stamp = p.player_dir + "/free-data/.built-by";
  utimbuf long_ago{1000000000, 1000000000};
  ASSERT_EQ(utime(stamp.c_str(), &long_ago), 0);
  EXPECT_NE(Launch(launcher, kSmallWindow).err.find("building the free data set"), std::string::npos);
  {
    TempDir no_wads;
    ScopedEnvironment other({{"FREEDOOM_DIR", no_wads.path()}});
    EXPECT_NE(Launch(launcher, kSmallWindow).err.find("building the free data set"), std::string::npos);
    EXPECT_EQ(Text(stamp), "FREEDOOM_DIR " + no_wads.path() + "\n");
  }
  // A set the player put in data/ comes before the free set; TARNVALE_DATA before both.
  fs::copy(p.Set(DataSet::bk3), p.player_dir + "/data", fs::copy_options::recursive);
  EXPECT_EQ(Launch(launcher, kSmallWindow).exit_code, 0);
  EXPECT_TRUE(fs::is_regular_file(p.player_dir + "/config.bk3"));
  ScopedEnvironment named({{"TARNVALE_DATA", p.Set(DataSet::bk1)}});
  EXPECT_EQ(Launch(launcher, kSmallWindow).exit_code, 0);
  EXPECT_TRUE(fs::is_regular_file(p.player_dir + "/config.bk1"));
}

TEST_F(Installed, LauncherMovesAnEarlierScriptsFilesOnceAndNeverOverThePlayersOwn) {
  Player p;
  const std::string old = p.root.path() + "/old free-data";
  fs::create_directories(old);
  WriteDataSet(old, DataSetOptions{DataSet::bk1, 1, false});
  const std::map<std::string, std::string> old_files = {
      {"config.bk1", "old configuration"}, {"savegam0.bk1", "old slot 0"}, {"savegam1.bk1", "old slot 1"},
      {"DEMO0.bk1", "old demo"},           {"BSHOT004.BMP", "old shot"},  {"tarnvale.ini", "old settings"},
      {"notes.txt", "not the player's game"}};
  for (const auto &f : old_files) WriteFileBytes(old + "/" + f.first, Bytes(f.second.begin(), f.second.end()));
  fs::create_directories(p.player_dir);
  WriteFileBytes(p.player_dir + "/savegam1.bk1", Bytes{'n', 'e', 'w'});
  ScopedEnvironment env({{"HOME", p.home}, {"XDG_DATA_HOME", std::nullopt}, {"TARNVALE_DATA", p.Set(DataSet::bk1)},
                         {"TARNVALE_OLD_FILES", old}});
  const std::string launcher = Prefix() + "/" + kGames + "/tarnvale-play";
  HeadlessRun r = Launch(launcher, {"--help"}, false);
  EXPECT_EQ(r.exit_code, 1) << "the game's own answer to --help";
  // The player's settings and games go to the player's directory; demos and screenshots beside
  // the free set, where the game writes new ones (it runs in its data directory).
  const std::map<std::string, std::string> moved_to = {
      {"config.bk1", ""}, {"savegam0.bk1", ""}, {"tarnvale.ini", ""},
      {"DEMO0.bk1", "/free-data"}, {"BSHOT004.BMP", "/free-data"}};
  for (const auto &moved : moved_to) {
    EXPECT_EQ(Text(p.player_dir + moved.second + "/" + moved.first), old_files.at(moved.first)) << moved.first;
    EXPECT_FALSE(fs::exists(old + "/" + moved.first)) << moved.first;
  }
  EXPECT_FALSE(fs::exists(p.player_dir + "/DEMO0.bk1"));
  EXPECT_FALSE(fs::exists(p.player_dir + "/BSHOT004.BMP"));
  EXPECT_EQ(Text(p.player_dir + "/savegam1.bk1"), "new") << "the player's own saved game is kept";
  EXPECT_EQ(Text(old + "/savegam1.bk1"), "old slot 1") << "and the old one left where it was";
  EXPECT_NE(r.err.find(old + "/savegam1.bk1"), std::string::npos) << r.err;
  for (const std::string stays : {"notes.txt", "vswap.bk1", "maphead.bk1"}) {
    EXPECT_TRUE(fs::exists(old + "/" + stays)) << stays;
    EXPECT_FALSE(fs::exists(p.player_dir + "/" + stays)) << stays;
  }
  // Once: a file appearing there later stays.
  WriteFileBytes(old + "/savegam2.bk1", Bytes{'l', 'a', 't', 'e'});
  Launch(launcher, {"--help"}, false);
  EXPECT_FALSE(fs::exists(p.player_dir + "/savegam2.bk1"));
}

TEST_F(Installed, LauncherRunsNothingFromTheDataDirectoryAndSaysWhatIsMissing) {
  Player p;
  // Programs of the launcher's names in the data directory and in the working directory would
  // leave a mark if run.
  const std::string data = p.Set(DataSet::bk1);
  const std::string mark = p.root.path() + "/ran";
  for (const std::string &dir : {data, p.root.path()})
    for (const char *name : {"tarnvale", "tarnvale-mkdata"}) {
      const std::string script = "#!/bin/sh\ntouch '" + mark + "'\n";
      WriteFileBytes(dir + "/" + name, Bytes(script.begin(), script.end()));
      fs::permissions(dir + "/" + name, fs::perms::owner_all);
    }
  {
    ScopedEnvironment env({{"HOME", p.home}, {"XDG_DATA_HOME", std::nullopt}, {"TARNVALE_DATA", data}});
    HeadlessRun r = Launch(Prefix() + "/" + kGames + "/tarnvale-play", kSmallWindow, true, p.root.path());
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(fs::exists(mark));
  }
  // A launcher copied away from its programs, or run without a HOME, says what is missing.
  TempDir alone;
  fs::copy_file(Prefix() + "/" + kGames + "/tarnvale-play", alone.file("tarnvale-play"));
  {
    ScopedEnvironment env({{"HOME", p.home}});
    HeadlessRun r = Launch(alone.file("tarnvale-play"), {}, false);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("the game (" + alone.path() + "/tarnvale) is missing"), std::string::npos) << r.err;
  }
  {
    ScopedEnvironment env({{"HOME", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}});
    HeadlessRun r = Launch(Prefix() + "/" + kGames + "/tarnvale-play", {}, false);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("HOME is not set"), std::string::npos) << r.err;
  }
}

// Player homes the launcher must not turn into a directory the game refuses: a relative HOME is
// taken from where the launcher started (the game runs elsewhere, in the data directory), and a
// player's directory longer than the game's --configdir limit (254 bytes) is refused before the
// free set is built, with a message that names it and the limit. The launcher runs no git either
// (a clone owned by another user has git refuse it): a git on PATH that fails as it would there
// is never called.
TEST_F(Installed, LauncherGivesTheGameAnAbsolutePlayersDirectoryWithinItsLimit) {
  Player p;
  const std::string root = p.root.path();
  const std::string tools = root + "/tools";
  fs::create_directories(tools);
  const std::string git_mark = root + "/git-ran";
  const std::string git = "#!/bin/sh\ntouch '" + git_mark + "'\necho 'fatal: detected dubious ownership in repository' >&2\nexit 128\n";
  WriteFileBytes(tools + "/git", Bytes(git.begin(), git.end()));
  fs::permissions(tools + "/git", fs::perms::owner_all);
  const std::string path = tools + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  const std::string suffix = "/.local/share/tarnvale";  // the player's directory under HOME
  // A HOME whose player's directory is `bytes` long.
  auto home_of = [&](size_t bytes) { return root + "/" + std::string(bytes - suffix.size() - root.size() - 1, 'h'); };
  struct Case {
    const char *name;
    std::string home;         // as the launcher gets it
    std::string player_dir;   // where the configuration must land; "" when refused
    bool data_named;          // TARNVALE_DATA given (else the free set would be built)
  };
  const Case cases[] = {
      {"relative HOME", "relative home", root + "/relative home" + suffix, true},
      {"relative HOME, free set", "./built home", root + "/./built home" + suffix, false},
      {"the longest player's directory", home_of(254), home_of(254) + suffix, true},
      {"one byte too long", home_of(255), "", false},
      {"far too long", home_of(300 - 60) + "/" + std::string(60, 'x'), "", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.home[0] == '/') fs::create_directories(c.home);
    else fs::create_directories(root + "/" + c.home);
    ScopedEnvironment env({{"HOME", c.home}, {"XDG_DATA_HOME", std::nullopt}, {"PATH", path}, {"FREEDOOM_DIR", std::string()},
                           {"TARNVALE_DATA", c.data_named ? std::optional<std::string>(p.Set(DataSet::bk1)) : std::nullopt}});
    HeadlessRun r = Launch(Prefix() + "/" + kGames + "/tarnvale-play", kSmallWindow, !c.player_dir.empty(), root);
    if (!c.player_dir.empty()) {
      EXPECT_TRUE(r.reached_wait) << r.err;
      EXPECT_EQ(r.exit_code, 0) << r.err;
      EXPECT_TRUE(fs::is_regular_file(c.player_dir + (c.data_named ? "/config.bk1" : "/config.bk6"))) << r.err;
      if (!c.data_named) {
        EXPECT_TRUE(fs::is_regular_file(c.player_dir + "/free-data/vswap.bk6")) << r.err;
      }
    } else {
      const std::string dir = c.home + suffix;
      EXPECT_EQ(r.exit_code, 1);
      EXPECT_NE(r.err.find("tarnvale-play: the player's directory " + dir + " is " + std::to_string(dir.size()) +
                           " bytes long, and the game takes at most 254"),
                std::string::npos)
          << r.err;
      EXPECT_EQ(r.err.find("building"), std::string::npos) << "nothing is built first: " << r.err;
      EXPECT_EQ(r.out.find("--configdir <dir>"), std::string::npos) << "the game is not run: " << r.out;
      EXPECT_FALSE(fs::exists(c.home + "/.local")) << "nothing is made for it";
    }
  }
  EXPECT_FALSE(fs::exists(git_mark)) << "the launcher ran git";
}

// Two first launches at once: one builds the free set while the other waits, then finds it
// built; both play.
TEST_F(Installed, TwoFirstLaunchesAtOnceBuildTheFreeSetOnce) {
  Player p;
  ScopedEnvironment env({{"HOME", p.home}, {"XDG_DATA_HOME", std::nullopt}, {"TARNVALE_DATA", std::nullopt},
                         {"FREEDOOM_DIR", std::string()}});
  const std::string launcher = Prefix() + "/" + kGames + "/tarnvale-play";
  HeadlessRun first, second;
  std::thread other([&] { second = RunHeadless("/", launcher, kSmallWindow, 5); });
  first = RunHeadless("/", launcher, kSmallWindow, 5);
  other.join();
  for (const HeadlessRun *r : {&first, &second}) {
    EXPECT_TRUE(r->reached_wait) << r->err;
    EXPECT_EQ(r->exit_code, 0) << r->err;
  }
  const auto built = [](const HeadlessRun &r) { return r.err.find("building the free data set") != std::string::npos; };
  EXPECT_EQ(built(first) + built(second), 1) << first.err << "\n---\n" << second.err;
  EXPECT_TRUE(fs::is_regular_file(p.player_dir + "/free-data/vswap.bk6"));
  EXPECT_EQ(Text(p.player_dir + "/free-data/.built-by"), "FREEDOOM_DIR \n");
}

// The Debian package, built once from this build tree with CPack as scripts/package builds it.
class Package : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char *tool : {"dpkg-deb", "dpkg-shlibdeps", "file", "dpkg"})
      if (Tool(tool).empty()) {
        missing_ = new std::string(tool);
        return;
      }
    out_ = new TempDir;
    build_ = new HeadlessRun(RunHeadless(out_->path(), TARNVALE_CPACK_COMMAND,
                                         {"--config", TARNVALE_BINARY_DIR "/CPackConfig.cmake", "-B", out_->path()}));
    HeadlessRun arch = RunHeadless("/", Tool("dpkg"), {"--print-architecture"});
    architecture_ = new std::string(arch.out.substr(0, arch.out.find('\n')));
  }
  static void TearDownTestSuite() {
    delete missing_;
    delete build_;
    delete out_;
    delete architecture_;
    missing_ = nullptr;
  }
  void SetUp() override {
    if (missing_) GTEST_SKIP() << *missing_ << " is missing";
    ASSERT_EQ(build_->exit_code, 0) << build_->out << build_->err;
    ASSERT_TRUE(fs::is_regular_file(Deb())) << build_->out;
  }
  static std::string Deb() { return out_->file("tarnvale_" TARNVALE_VERSION "_" + *architecture_ + ".deb"); }

  static std::string *missing_;
  static TempDir *out_;
  static HeadlessRun *build_;
  static std::string *architecture_;
};
std::string *Package::missing_ = nullptr;
TempDir *Package::out_ = nullptr;
HeadlessRun *Package::build_ = nullptr;
std::string *Package::architecture_ = nullptr;

TEST_F(Package, HoldsTheInstalledFilesDependsOnTheRuntimeLibrariesAndPlaysWhenUnpacked) {
  const std::string deb = Deb(), architecture = *architecture_;
  auto field = [&](const std::string &name) {
    HeadlessRun f = RunHeadless("/", Tool("dpkg-deb"), {"-f", deb, name});
    EXPECT_EQ(f.exit_code, 0) << name;
    return f.out.substr(0, f.out.find_last_not_of('\n') + 1);
  };
  EXPECT_EQ(field("Package"), "tarnvale");
  EXPECT_EQ(field("Version"), TARNVALE_VERSION);
  EXPECT_EQ(field("Architecture"), architecture);
  EXPECT_EQ(field("Section"), "games");
  // Freedoom is only suggested: in Debian 12 its package brings a game engine of its own.
  EXPECT_EQ(field("Suggests"), "freedoom");
  EXPECT_EQ(field("Recommends"), "");
  const std::string depends = field("Depends");
  for (const char *library : {"libsdl1.2debian", "libsdl-mixer1.2", "libadplug-", "libpng16-16", "zlib1g", "libc6", "libstdc++6"})
    EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;

  // The file list is the installed tree's, owned by root.
  HeadlessRun list = RunHeadless("/", Tool("dpkg-deb"), {"-c", deb});
  ASSERT_EQ(list.exit_code, 0);
  std::set<std::string> listed;
  size_t start = 0;
  for (size_t end; (end = list.out.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = list.out.substr(start, end - start);
    EXPECT_EQ(line.substr(10, 10), " root/root") << line;
    if (line[0] == '-') listed.insert(line.substr(line.find("./usr/") + 2));
  }
  std::set<std::string> expected;
  for (const auto &f : kInstalledFiles) expected.insert("usr/" + f.first);
  EXPECT_EQ(listed, expected);

  // Unpacked anywhere, it plays: the game answers, and the launcher builds the free set with the
  // unpacked builder in a fresh HOME and starts the game on it.
  TempDir root;
  ASSERT_EQ(RunHeadless("/", Tool("dpkg-deb"), {"-x", deb, root.path()}).exit_code, 0);
  // The programs are stripped as Debian strips them: no .comment or .note section is left.
  if (!Tool("readelf").empty())
    for (const char *program : {"tarnvale", "tarnvale-mkdata"}) {
      HeadlessRun sections = RunHeadless("/", Tool("readelf"), {"-S", "-W", root.path() + "/usr/" + kGames + "/" + program});
      EXPECT_EQ(sections.exit_code, 0) << program;
      EXPECT_NE(sections.out.find("] .text "), std::string::npos) << program << sections.out;
      for (const char *section : {"] .comment ", "] .note ", "] .symtab "})
        EXPECT_EQ(sections.out.find(section), std::string::npos) << program << " keeps" << (section + 1);
    }
  HeadlessRun help = RunHeadless("/", root.path() + "/usr/" + kGames + "/tarnvale", {"--help"});
  EXPECT_EQ(help.exit_code, 1);
  EXPECT_NE(help.out.find("--configdir <dir>"), std::string::npos) << help.out;
  Player p;
  ScopedEnvironment env({{"HOME", p.home}, {"XDG_DATA_HOME", std::nullopt}, {"TARNVALE_DATA", std::nullopt},
                         {"FREEDOOM_DIR", std::string()}});
  HeadlessRun play = Launch(root.path() + "/usr/" + kGames + "/tarnvale-play", kSmallWindow);
  EXPECT_TRUE(play.reached_wait) << play.err;
  EXPECT_EQ(play.exit_code, 0) << play.err;
  EXPECT_TRUE(fs::is_regular_file(p.player_dir + "/free-data/vswap.bk6"));
  EXPECT_TRUE(fs::is_regular_file(p.player_dir + "/config.bk6"));
}

TEST_F(Package, PassesLintianWithoutAnErrorOrAWarning) {
  const std::string lintian = Tool("lintian");
  if (lintian.empty()) GTEST_SKIP() << "lintian is missing: the package is not checked (apt-get install lintian)";
  HeadlessRun check = RunHeadless("/", lintian, {"--fail-on", "error,warning", "--display-info", Deb()});
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
  // Each note is a line "X: tarnvale: tag ..."; none may be an error or a warning.
  size_t start = 0;
  for (size_t end; (end = check.out.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = check.out.substr(start, end - start);
    EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
    EXPECT_NE(line.rfind("W: ", 0), 0u) << line;
  }
}
