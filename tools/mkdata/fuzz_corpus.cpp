// The fuzz targets' seed inputs: each data file of the three sets whole, a small but complete page
// file and map file of each set, the demos (also moved onto other maps), the articles, configuration
// files the program writes itself with varied settings, saved games of levels in progress made by
// the game itself, and the three expansions' streams.
#include "mkdata/fuzz_corpus.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "data/graphics_file.h"
#include "data/map_file.h"
#include "frame/command_line.h"
#include "frame/config_file.h"
#include "frame/saved_game.h"
#include "frame/startup.h"
#include "game/high_scores.h"
#include "game/play_loop.h"
#include "mkdata/demo_recorder.h"
#include "mkdata/fixtures.h"
#include "sound/sound_manager.h"
#include "world/view_geometry.h"

namespace mkdata {

namespace {

const char *SetName(DataSet set)
{
    return set == DataSet::bk6 ? "bk6" : set == DataSet::bk3 ? "bk3" : "bk1";
}

// Writes the inputs of one target into its folder and counts them.
class TargetFolder {
 public:
  TargetFolder(const std::string &directory, const std::string &target, int &count)
      : path_(directory + "/" + target), count_(count)
  {
    mkdir(path_.c_str(), 0755);
  }
  void Add(const std::string &name, const Bytes &input)
  {
    WriteFileBytes(path_ + "/" + name, input);
    count_++;
  }

 private:
  std::string path_;
  int &count_;
};

Bytes Concat(uint8_t first, const Bytes &rest)
{
  Bytes input{first};
  input.insert(input.end(), rest.begin(), rest.end());
  return input;
}

Bytes TextBytes(const std::string &text) { return Bytes(text.begin(), text.end()); }

// A page file of the set's first walls, sprites and digitized sound: valid, and small enough for
// many runs a second.
Bytes SmallPageFile(const DataSetContent &content)
{
  PageFileContent small;
  for (size_t i = 0; i < 4 && i < content.wall_pages.size(); i++) small.pages.push_back(content.wall_pages[i]);
  small.sprite_start = static_cast<uint16_t>(small.pages.size());
  for (size_t i = 0; i < 4 && i < content.sprite_pages.size(); i++) small.pages.push_back(content.sprite_pages[i]);
  small.sound_start = static_cast<uint16_t>(small.pages.size());
  std::vector<std::pair<uint16_t, uint32_t>> sounds;
  uint16_t page = 0;
  for (size_t s = 0; s < 2 && s < content.digitized.size(); s++) {
    const Bytes &sound = content.digitized[s];
    sounds.push_back({page, static_cast<uint32_t>(sound.size())});
    for (size_t at = 0; at < sound.size(); at += 4096, page++)
      small.pages.push_back(Bytes(sound.begin() + at, sound.begin() + std::min(sound.size(), at + 4096)));
  }
  small.pages.push_back(EncodeSoundInfo(sounds));
  return EncodePageFile(small);
}

// A map file pair holding only three of the set's levels.
MapFiles SmallMapFiles(const DataSetContent &content)
{
  std::vector<std::optional<LevelPlanes>> levels(content.levels.size());
  int kept = 0;
  for (size_t m = 0; m < content.levels.size() && kept < 3; m++)
    if (content.levels[m]) {
      levels[m] = content.levels[m];
      kept++;
    }
  return EncodeMaps(levels, content.rlew_tag);
}

// The expansions target's form: which (0 near/far, 1 run-length, 2 Huffman), output bytes - 1 in two
// bytes, then the stream.
Bytes ExpansionInput(int which, size_t outbytes, const Bytes &stream)
{
  Bytes input{static_cast<uint8_t>(which)};
  PutU16(input, static_cast<uint16_t>(outbytes - 1));
  input.insert(input.end(), stream.begin(), stream.end());
  return input;
}

void AddExpansions(TargetFolder &folder, const DataSetContent &content, const std::string &set)
{
  for (size_t m = 0; m < content.levels.size(); m++) {
    if (!content.levels[m]) continue;
    const Words plane(content.levels[m]->plane0.begin(), content.levels[m]->plane0.end());
    folder.Add(set + "-nearfar", ExpansionInput(0, plane.size() * 2, NearFarCompress(plane)));
    // The run-length target takes the first word as the tag: the plane's first row is one run.
    const Words runs = RlewCompress(plane, content.rlew_tag);
    folder.Add(set + "-rlew", ExpansionInput(1, plane.size() * 2, WordsToBytes(runs)));
    break;
  }
  for (int chunk : {STARTFONT, STARTPICS, STARTPICS + 5}) {
    if (!content.graphics[chunk] || content.graphics[chunk]->empty()) continue;
    const Bytes &data = *content.graphics[chunk];
    const size_t length = std::min<size_t>(data.size(), 65536);
    const Bytes part(data.begin(), data.begin() + length);
    std::array<uint64_t, 256> frequencies{};
    CountBytes(part, frequencies);
    const HuffTree tree = BuildHuffmanTree(frequencies);
    Bytes stream = EncodeHuffmanDictionary(tree);
    const Bytes coded = HuffmanEncode(tree, part);
    stream.insert(stream.end(), coded.begin(), coded.end());
    folder.Add(set + "-huffman-" + std::to_string(chunk), ExpansionInput(2, length, stream));
  }
}

// Configuration files as the program writes them, with settings of every range edge.
void AddConfigurations(TargetFolder &folder)
{
  TempDir home;
  ScopedChdir here(home.path());
  char savedconfigdir[sizeof configdir];
  std::memcpy(savedconfigdir, configdir, sizeof configdir);
  char savedname[sizeof configname];
  std::memcpy(savedname, configname, sizeof configname);
  configdir[0] = 0;
  std::snprintf(configname, sizeof configname, "config.bk6");

  struct Variant {
    const char *name;
    int view, mouse;
    SDMode sound;
    SMMode music;
    SDSMode digi;
    bool mouseon, joyon;
  };
  const Variant variants[] = {
      {"defaults", 15, 5, sfx_AdLib, smm_AdLib, sds_SoundBlaster, true, false},
      {"smallest-view", MINVIEWSIZE, 0, sfx_PC, smm_Off, sds_Off, false, false},
      {"largest-view", 21, 9, sfx_Off, smm_AdLib, sds_SoundBlaster, true, true},
      {"mid", 10, 3, sfx_AdLib, smm_Off, sds_Off, false, true},
  };
  int n = 0;
  for (const Variant &v : variants) {
    SetDefaultBindings();
    SetDefaultHighScores();
    viewsize = v.view;
    mouseadjustment = v.mouse;
    SoundMode = v.sound;
    MusicMode = v.music;
    DigiMode = v.digi;
    mouseenabled = v.mouseon;
    joystickenabled = v.joyon;
    if (n % 2 == 1) {
      // Rebound keys and a full table of long names.
      for (int i = 0; i < 4; i++) dirscan[i] = 30 + i;
      for (int i = 0; i < NUMBUTTONS; i++) buttonscan[i] = 40 + i;
      for (int i = 0; i < MaxScores; i++) {
        std::memset(Scores[i].name, 'A' + i, MaxHighName);
        Scores[i].name[MaxHighName] = 0;
        Scores[i].score = 100000 * (MaxScores - i);
        Scores[i].completed = static_cast<uint16_t>(i + 1);
        Scores[i].episode = static_cast<uint16_t>(i % 6);
      }
    }
    WriteConfig();
    folder.Add(std::string("config-") + v.name, Concat(0, ReadFileBytes(configname)));
    n++;
  }
  SetDefaultBindings();
  SetDefaultHighScores();
  std::memcpy(configdir, savedconfigdir, sizeof configdir);
  std::memcpy(configname, savedname, sizeof configname);
}

// Saved-game bodies made by the game itself: in a child process (the game's start-up and play
// leave nothing behind in this one) the full bk6 set is played headless by the demo recorder's
// scripted player for a few seconds on each of the first maps, and the body of the level in
// progress is taken then. Returns false when the child fails.
bool AddSavedGames(TargetFolder &folder)
{
  TempDir home;
  DataSetFixture data(DataSet::bk6);
  data.WriteTo(home.path());
  const std::string out = home.file("bodies");
  const int maps[] = {0, 1, 2, 4};
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!freopen("/dev/null", "w", stdout) || !StartHeadlessGame(home.path())) _exit(1);
    Bytes all;
    for (int map : maps) {
      PlayLevelToItsExit(map, 7, 3 * 70 + map * 35);
      const std::vector<uint8_t> body = BuildSavedGameBody();
      PutU32(all, static_cast<uint32_t>(body.size()));
      all.insert(all.end(), body.begin(), body.end());
    }
    WriteFileBytes(out, all);
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return false;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  const Bytes all = ReadFileBytes(out);
  size_t at = 0;
  for (int map : maps) {
    if (all.size() - at < 4) return false;
    const size_t size = GetU32(all, at);
    at += 4;
    if (all.size() - at < size) return false;
    folder.Add("bk6-map" + std::to_string(map), Concat(0, Bytes(all.begin() + at, all.begin() + at + size)));
    at += size;
  }
  return true;
}

}  // namespace

Bytes RawFilesInput(uint8_t mode, const std::vector<Bytes> &files)
{
  Bytes input{mode};
  for (size_t i = 0; i < files.size(); i++) {
    if (i + 1 < files.size()) PutU32(input, static_cast<uint32_t>(files[i].size()));
    input.insert(input.end(), files[i].begin(), files[i].end());
  }
  return input;
}

int WriteFuzzCorpus(const std::string &directory)
{
  mkdir(directory.c_str(), 0755);
  int count = 0;
  TargetFolder page(directory, "page_file", count), map(directory, "map_file", count),
      graphics(directory, "graphics_file", count), audio(directory, "audio_file", count),
      expansions(directory, "expansions", count), demo(directory, "demo", count),
      text(directory, "text_pages", count), config(directory, "config_file", count),
      saved(directory, "saved_game", count);
  // First byte odd and nothing after it: the target's own baseline unchanged.
  for (TargetFolder *folder : {&page, &map, &graphics, &audio, &demo, &text, &config, &saved})
    folder->Add("baseline", Bytes{1});

  for (DataSet set : {DataSet::bk6, DataSet::bk3, DataSet::bk1}) {
    const std::string name = SetName(set);
    DataSetFixture data(set);
    const FileSet files = data.Encode();
    auto file = [&](const char *stem) { return files.at(FileName(stem, set)); };

    page.Add(name + "-vswap", RawFilesInput(0, {file("vswap")}));
    page.Add(name + "-vswap-small", RawFilesInput(0, {SmallPageFile(data.content)}));
    map.Add(name + "-maps", RawFilesInput(0, {file("maphead"), file("gamemaps")}));
    const MapFiles small = SmallMapFiles(data.content);
    map.Add(name + "-maps-small", RawFilesInput(0, {small.maphead, small.gamemaps}));
    graphics.Add(name + "-graphics", RawFilesInput(0, {file("vgadict"), file("vgahead"), file("vgagraph")}));
    graphics.Add(name + "-graphics-screens", RawFilesInput(6, {file("vgadict"), file("vgahead"), file("vgagraph")}));
    audio.Add(name + "-audio", RawFilesInput(0, {file("audiohed"), file("audiot")}));
    AddExpansions(expansions, data.content, name);

    text.Add(name + "-help", Concat(0, TextBytes(data.content.help_text)));
    for (size_t e = 0; e < data.content.end_texts.size(); e++)
      text.Add(name + "-end" + std::to_string(e + 1), Concat(0, TextBytes(data.content.end_texts[e])));

    // The demos as the program expands them; the demo target plays them on the bk6 set, so demo 0
    // is also moved onto the first maps of that set.
    for (int d = 0; d < NUMDEMOS; d++) {
      const auto &chunk = data.content.graphics[STARTDEMOS + d];
      if (!chunk || chunk->empty()) continue;
      demo.Add(name + "-demo" + std::to_string(d), Concat(0, *chunk));
      if (set == DataSet::bk6 && d == 0)
        for (int m = 1; m < 10; m++) {
          if (m >= static_cast<int>(data.content.levels.size()) || !data.content.levels[m]) continue;
          Bytes moved = *chunk;
          moved[0] = static_cast<uint8_t>(m);
          demo.Add(name + "-demo0-map" + std::to_string(m), Concat(0, moved));
        }
    }
  }
  AddConfigurations(config);
  if (!AddSavedGames(saved)) throw std::runtime_error("the game did not make the saved-game seeds");
  return count;
}

}  // namespace mkdata
