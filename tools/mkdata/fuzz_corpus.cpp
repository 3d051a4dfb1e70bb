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
#include <map>
#include <stdexcept>
#include <utility>

#include "data/graphics_file.h"
#include "data/map_file.h"
#include "frame/command_line.h"
#include "frame/config_file.h"
#include "frame/saved_game.h"
#include "frame/startup.h"
#include "game/high_scores.h"
#include "game/play_loop.h"
#include "mkdata/demo_recorder.h"
#include "mkdata/builtin_levels.h"
#include "mkdata/fixtures.h"
#include "mkdata/room_library.h"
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

// A level written in the level text format: default glyphs where a tile has one, legend entries
// for the other walls, doors, objects and enemies while glyphs last (after that an object is left
// out and a tile becomes the level's wall or floor), and a legend tail that defines every other
// kind of entry once, unused, so the seed covers each word of the format.
std::string LevelAsText(const LevelPlanes &lv)
{
  std::map<uint16_t, int> wall_counts;
  for (uint16_t c : lv.plane0)
    if (c >= 1 && c <= 63 && c != 21 && c != 22) wall_counts[c]++;
  uint16_t wall = 1;
  int most = 0;
  for (const auto &w : wall_counts)
    if (w.second > most) wall = w.first, most = w.second;
  const std::string defaults = ".:_#%E|-()[]{}*^>v<!kyo$+atcx123";
  std::string free_glyphs;
  for (char g = '!'; g <= '~'; g++)
    if (defaults.find(g) == std::string::npos && g != '=' && g != ';') free_glyphs += g;
  std::map<std::pair<uint16_t, uint16_t>, char> legend;
  std::string legend_text;
  auto define = [&](uint16_t p0, uint16_t p1, const std::string &words) -> char {
    const auto key = std::make_pair(p0, p1);
    auto it = legend.find(key);
    if (it != legend.end()) return it->second;
    if (free_glyphs.empty()) return 0;
    const char g = free_glyphs.back();
    free_glyphs.pop_back();
    legend[key] = g;
    legend_text += std::string(1, g) + " = " + words + "\n";
    return g;
  };
  auto floor_glyph = [&](uint16_t p0, uint16_t p1) -> char {
    const bool ambush = p0 == 106;
    if (p1 == 0) return ambush ? define(106, 0, "floor ambush") : p0 == 107 ? '_' : '.';
    if (!ambush && p0 != 107) {
      switch (p1) {
        case 19: return '^';
        case 20: return '>';
        case 21: return 'v';
        case 22: return '<';
        case 99: return '!';
        case 43: return 'k';
        case 44: return 'y';
        case 52: return '$';
        case 47: return '+';
        case 49: return 'a';
        case 24: return 'o';
        case 25: return 't';
        case 37: return 'c';
        case 124: return 'x';
        case 111: return '1';
        case 147: return '2';
        case 183: return '3';
        default: break;
      }
      if (p1 >= 23 && p1 <= 71) return define(108, p1, "static " + std::to_string(p1));
    }
    return define(ambush ? 106 : 108, p1, "raw " + std::to_string(ambush ? 106 : p0 == 107 ? 107 : 108) + " " + std::to_string(p1));
  };
  std::string grid;
  for (int y = 0; y < 64; y++) {
    for (int x = 0; x < 64; x++) {
      const uint16_t p0 = lv.at0(x, y), p1 = lv.at1(x, y);
      char g = 0;
      if (p0 >= 106 && p0 <= 143) {
        g = floor_glyph(p0, p1);
        if (!g) g = '.';
      } else if (p1 == 98 && p0 >= 1 && p0 <= 63) {
        g = p0 == wall ? '*' : define(p0, 98, "pushwall wall " + std::to_string(p0));
      } else if (p0 >= 90 && p0 <= 101) {
        static const char kDoors[12] = {'|', '-', '(', ')', '{', '}', 0, 0, 0, 0, '[', ']'};
        g = kDoors[p0 - 90];
        if (!g) g = define(p0, 0, std::string("door ") + ((p0 & 1) ? "horizontal" : "vertical") + " lock " + std::to_string((p0 - 90) / 2));
      } else if (p0 == 21) {
        g = 'E';
      } else if (p0 >= 1 && p0 <= 63 && p0 != 22) {
        g = p0 == wall ? '#' : define(p0, 0, "wall " + std::to_string(p0));
      }
      grid += g ? g : '#';
    }
    grid += '\n';
  }
  static const char *const kTour[] = {
      "door vertical lock none", "door horizontal lock gold", "door vertical lock silver", "door horizontal lock elevator",
      "floor", "floor ambush", "floor area 7", "floor area 0 ambush", "start north", "start west", "static barrel",
      "static 40", "guard stand east", "officer patrol north tier 2", "ss stand west tier 3 ambush",
      "dog patrol south tier all", "mutant stand north tier 2 ambush", "boss first", "boss gretel", "boss schabb",
      "boss gift", "boss fat", "boss decoy", "boss final", "ghost 1", "ghost 4", "deadguard", "arrow northeast",
      "arrow southwest", "trigger", "pushwall", "raw 0 0", "raw 143 259"};
  for (const char *words : kTour) {
    if (free_glyphs.empty()) break;
    legend_text += std::string(1, free_glyphs.back()) + " = " + words + "\n";
    free_glyphs.pop_back();
  }
  std::string name = lv.name.empty() ? "Level" : lv.name;
  for (char &c : name)
    if (c == '\n' || c == '\r') c = ' ';
  return "; " + name + "\nname: " + name + "\nwall: " + std::to_string(wall) + "\naccent: 2\n" + grid + "\n" + legend_text;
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
      saved(directory, "saved_game", count), level_text(directory, "level_text", count);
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
    // The first levels of the set as level files (the target reads every input both ways).
    for (size_t m = 0, kept = 0; m < data.content.levels.size() && kept < 4; m++)
      if (data.content.levels[m]) {
        level_text.Add(name + "-map" + std::to_string(m), TextBytes(LevelAsText(*data.content.levels[m])));
        kept++;
      }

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
  // Every designed room and every hand-made level as they are built into the builder.
  for (size_t r = 0; r < kEmbeddedRoomFileCount; r++) {
    const EmbeddedFile &room = kEmbeddedRoomFiles[r];
    level_text.Add(std::string("room-") + room.name, Bytes(room.data, room.data + room.size));
  }
  for (size_t l = 0; l < kEmbeddedLevelFileCount; l++) {
    const EmbeddedFile &level = kEmbeddedLevelFiles[l];
    level_text.Add(std::string("level-") + level.name, Bytes(level.data, level.data + level.size));
  }
  AddConfigurations(config);
  if (!AddSavedGames(saved)) throw std::runtime_error("the game did not make the saved-game seeds");
  return count;
}

}  // namespace mkdata
