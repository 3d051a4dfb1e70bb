// Assembling a whole data set: content from the art, sound and level modules, text pages,
// and the encoding of every file (see fixtures.h).
#include <map>
#include <mutex>
#include <stdexcept>
#include <tuple>

#include "mkdata/art.h"
#include "mkdata/builtin_levels.h"
#include "mkdata/fixtures.h"
#include "mkdata/level_folder.h"
#include "mkdata/level_generator.h"
#include "mkdata/levels.h"
#include "mkdata/sounds.h"
#include "mkdata/texts.h"

namespace mkdata {

// Drawing the content takes a few tens of milliseconds; tests build many fixtures from the
// same options, so each distinct content is made once per process and copied out.
DataSetContent MakeDataSetContent(const DataSetOptions &options) {
  static std::mutex lock;
  static std::map<std::tuple<int, uint32_t, bool, bool, std::string>, DataSetContent> made;
  const auto key = std::make_tuple(static_cast<int>(options.set), options.seed, options.coded_wall_texels, options.playable_levels,
                                   std::string(options.levels_dir ? options.levels_dir : ""));
  std::lock_guard<std::mutex> hold(lock);
  auto it = made.find(key);
  if (it == made.end()) it = made.emplace(key, DrawDataSetContent(options)).first;
  return it->second;
}

DataSetContent DrawDataSetContent(const DataSetOptions &options) {
  DataSetContent c;
  c.set = options.set;
  c.wall_pages = MakeWallPages();
  if (options.coded_wall_texels)
    for (size_t p = 0; p < c.wall_pages.size(); p++) c.wall_pages[p] = CodedWallPage(static_cast<int>(p));
  c.sprite_pages = MakeSpritePages();
  c.digitized = MakeDigitizedSounds();
  c.graphics = MakeGraphicsChunks();
  c.audio = MakeAudioChunks();
  const int episodes = EpisodeCount(options.set);
  c.levels = DrawDataSetLevels(options);
  // Demos 0..3 play maps 0..3 (the first episode's first levels exist in every set).
  for (int d = 0; d < 4; d++) c.graphics[139 + d] = MakeDemo(d, d);
  c.help_text = HelpArticle();
  for (int e = 0; e < episodes; e++) c.end_texts.push_back(EndArticle(e));
  return c;
}

std::vector<std::optional<LevelPlanes>> MakeDataSetLevels(const DataSetOptions &options) {
  static std::mutex lock;
  static std::map<std::tuple<int, uint32_t, bool, std::string>, std::vector<std::optional<LevelPlanes>>> made;
  const auto key = std::make_tuple(EpisodeCount(options.set), options.seed, options.playable_levels,
                                   std::string(options.levels_dir ? options.levels_dir : ""));
  std::lock_guard<std::mutex> hold(lock);
  auto it = made.find(key);
  if (it == made.end()) it = made.emplace(key, DrawDataSetLevels(options)).first;
  return it->second;
}

std::vector<std::optional<LevelPlanes>> DrawDataSetLevels(const DataSetOptions &options) {
  const int episodes = EpisodeCount(options.set);
  std::vector<std::optional<LevelPlanes>> levels;
  if (options.levels_dir) {
    // The folder's files first (a bad one throws before anything is generated), then the
    // hand-made or generated levels for the maps it lacks.
    levels = ReadLevelFolder(options.levels_dir, episodes);
    for (int m = 0; m < 10 * episodes; m++)
      if (!levels[static_cast<size_t>(m)]) {
        std::optional<LevelPlanes> lv = BuiltinLevel(m);
        if (!lv) {
          lv = GenerateLevel(m / 10, m % 10, options.seed);
          CheckLevel(*lv, m / 10, m % 10);
        }
        levels[static_cast<size_t>(m)] = std::move(lv);
      }
  } else if (options.playable_levels) {
    // The playable levels are each checked by the solver; a refused one throws, naming it. The
    // hand-made levels take the maps they are made for.
    levels = GeneratePlayableLevels(episodes, options.seed);
    for (int m : BuiltinLevelMaps())
      if (m < 10 * episodes) levels[static_cast<size_t>(m)] = BuiltinLevel(m);
  } else {
    levels = MakeLevels(episodes, options.seed);  // the fixed layout the test fixtures use
  }
  return levels;
}

FileSet EncodeDataSet(const DataSetContent &c) {
  FileSet files;
  const DataSet set = c.set;
  // Page file: walls, sprites, sound pages, sound-info page.
  PageFileContent pf;
  for (const Bytes &p : c.wall_pages) pf.pages.emplace_back(p);
  pf.sprite_start = static_cast<uint16_t>(pf.pages.size());
  for (const Bytes &p : c.sprite_pages) pf.pages.emplace_back(p);
  pf.sound_start = static_cast<uint16_t>(pf.pages.size());
  std::vector<std::pair<uint16_t, uint32_t>> info;
  for (const Bytes &s : c.digitized) {
    info.emplace_back(static_cast<uint16_t>(pf.pages.size() - pf.sound_start), static_cast<uint32_t>(s.size()));
    for (size_t at = 0; at < s.size() || at == 0; at += 4096) {
      const size_t end = std::min(s.size(), at + 4096);
      pf.pages.emplace_back(Bytes(s.begin() + static_cast<long>(at), s.begin() + static_cast<long>(end)));
      if (s.empty()) break;
    }
  }
  pf.pages.emplace_back(EncodeSoundInfo(info));
  files[FileName("vswap", set)] = EncodePageFile(pf);
  // Map files.
  MapFiles maps = EncodeMaps(c.levels, c.rlew_tag);
  files[FileName("maphead", set)] = std::move(maps.maphead);
  files[FileName("gamemaps", set)] = std::move(maps.gamemaps);
  // Graphics files.
  GraphicsFiles gr = EncodeGraphics(c.graphics, static_cast<size_t>(GraphicsHeaderEntries(set)), kTileChunk);
  files[FileName("vgadict", set)] = std::move(gr.dictionary);
  files[FileName("vgahead", set)] = std::move(gr.header);
  files[FileName("vgagraph", set)] = std::move(gr.graph);
  // Audio files.
  AudioFiles au = EncodeAudio(c.audio);
  files[FileName("audiohed", set)] = std::move(au.header);
  files[FileName("audiot", set)] = std::move(au.data);
  // Text pages.
  files[FileName("HELPART", set)] = Bytes(c.help_text.begin(), c.help_text.end());
  for (size_t e = 0; e < c.end_texts.size(); e++)
    files[FileName("ENDART" + std::to_string(e + 1), set)] = Bytes(c.end_texts[e].begin(), c.end_texts[e].end());
  return files;
}

}  // namespace mkdata
