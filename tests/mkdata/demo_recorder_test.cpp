// The built-in demos recorded by the scripted player on the playable levels: a set with recorded
// demos holds four valid demos (maps of the set, lengths within the demo buffer) that play back
// through the game to their end without an error, ending where the recording ended, the same frame
// for frame on every playback, and recording again with the same seed gives the same bytes. The rewrite of the graphics file keeps every other chunk, and
// damaged recorder output is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../game/demo_support.h"
#include "data/cache.h"
#include "data/graphics_file.h"
#include "frame/quit.h"
#include "game/demos.h"
#include "input/input_manager.h"
#include "mkdata/demo_recorder.h"
#include "mkdata/encoders.h"
#include "mkdata/fixtures.h"
#include "mkdata/levels.h"
#include "player/status_bar.h"

using namespace mkdata;

namespace {

const std::string kBuilder = TARNVALE_BINARY_DIR "/mkdata";

struct Trace {
  int32_t lastleveltics = 0;
  std::vector<uint64_t> hashes;
};
Trace *trace = nullptr;

void TraceHook(uint32_t) {
  if (!trace || !demoplayback) return;
  if (gamestate.leveltics != trace->lastleveltics) trace->hashes.push_back(demotest::HashGameState());
  trace->lastleveltics = gamestate.leveltics;
}

// The set the demos are recorded on, as scripts/play builds it: bk6 with the playable levels.
DataSetOptions PlayableSet(uint32_t seed) { return DataSetOptions{DataSet::bk6, seed, false, true}; }

// A bk6 set written with the given seed and its demos recorded, in a fresh directory; the
// recorder's outcome lines of the four demos go to *outcomes.
std::unique_ptr<TempDir> RecordedSet(uint32_t seed, std::vector<std::string> *outcomes) {
  auto dir = std::make_unique<TempDir>();
  WriteDataSet(dir->path(), PlayableSet(seed));
  *outcomes = RecordBuiltinDemos(dir->path(), DataSet::bk6, seed, kBuilder);
  return dir;
}

class RecordedDemos : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    outcomes_ = new std::vector<std::string>;
    set_ = RecordedSet(3, outcomes_).release();
    // The engine on the recorded set, as the game-loop tests start it.
    playengine::StopEngine();
    playengine::EngineHome &home = playengine::Home();
    home.started = true;
    home.dir = std::make_unique<TempDir>();
    for (const char *stem : {"vswap", "maphead", "gamemaps", "vgadict", "vgahead", "vgagraph", "audiohed", "audiot", "HELPART",
                             "ENDART1", "ENDART2", "ENDART3", "ENDART4", "ENDART5", "ENDART6"}) {
      const std::string name = FileName(stem, DataSet::bk6);
      WriteFileBytes(home.dir->file(name), ReadFileBytes(set_->file(name)));
    }
    home.here = std::make_unique<ScopedChdir>(home.dir->path());
    SetVirtualClock(true, 1000);
    ResetParameters();
    param_nowait = true;
    screenWidth = 320;
    screenHeight = 200;
    CheckForEpisodes();
    InitGame();
    NewViewSize(19);
  }
  static void TearDownTestSuite() {
    playengine::StopEngine();
    delete set_;
    set_ = nullptr;
    delete outcomes_;
    outcomes_ = nullptr;
  }
  void SetUp() override { previous_ = SetQuitHandler(QuitThrowingHandler); }
  void TearDown() override {
    SetQuitHandler(previous_);
    SetSleepHook(nullptr);
    trace = nullptr;
  }

  static std::vector<uint64_t> Play(int n) {
    SDL_Event drain;
    while (SDL_PollEvent(&drain)) {
    }
    IN_ClearKeysDown();
    SetVirtualClock(true, 100000);
    gamestate.leveltics = 0;
    Trace run;
    trace = &run;
    SetSleepHook(TraceHook);
    PlayDemo(n);
    SetSleepHook(nullptr);
    trace = nullptr;
    if (gamestate.leveltics != run.lastleveltics) run.hashes.push_back(demotest::HashGameState());
    return run.hashes;
  }

  static TempDir *set_;
  static std::vector<std::string> *outcomes_;
  QuitHandler previous_ = nullptr;
};
TempDir *RecordedDemos::set_ = nullptr;
std::vector<std::string> *RecordedDemos::outcomes_ = nullptr;

TEST_F(RecordedDemos, AreValidAndPlayToTheirEndTheSameEveryTime) {
  for (int n = 0; n < 4; n++) {
    CA_CacheGrChunk(139 + n);
    ASSERT_NE(grsegs[139 + n], nullptr) << "demo " << n;
    CAL_GetGrChunkLength(139 + n);
    int mapnum = -1;
    int32_t length = 0;
    const char *problem = CheckDemo(grsegs[139 + n], static_cast<size_t>(chunkexplen), &mapnum, &length);
    ASSERT_EQ(problem, nullptr) << "demo " << n << ": " << problem;
    EXPECT_EQ(mapnum, kRecordedDemoMaps[n]);
    EXPECT_EQ(length, chunkexplen) << "demo " << n << ": the header's length is the chunk's";
    EXPECT_LE(length, DEMOBUFFERSIZE);
    const int32_t frames = (length - DEMOHEADERBYTES) / DEMOFRAMEBYTES;
    EXPECT_GE(frames, 150) << "demo " << n << " is too short to show play";
    EXPECT_LE(frames, kRecordedDemoTics / DEMOTICS + 1);
    CA_UnCacheGrChunk(139 + n);

    std::vector<uint64_t> first, second;
    ASSERT_NO_THROW(first = Play(n)) << "demo " << n;
    // The game's own playback ends the level exactly where the recording left it.
    ASSERT_EQ(outcomes_->size(), 4u);
    EXPECT_EQ(DemoOutcome(), (*outcomes_)[static_cast<size_t>(n)]) << "demo " << n;
    // The game played back is the game recorded: a recording that ended early ended with the
    // player's death, and so does its playback; a full one plays until its data ends (or the player
    // dies in its last frame).
    if (frames < kRecordedDemoTics / DEMOTICS) {
      EXPECT_EQ(playstate, ps_died) << "demo " << n;
    } else {
      EXPECT_TRUE(playstate == ps_completed || playstate == ps_died) << "demo " << n << ": " << playstate;
    }
    ASSERT_NO_THROW(second = Play(n)) << "demo " << n;
    // Every recorded frame is played (the one the player dies in ends the loop itself).
    EXPECT_GE(first.size() + 2, static_cast<size_t>(frames)) << "demo " << n << " stopped early";
    ASSERT_EQ(first.size(), second.size()) << "demo " << n;
    for (size_t i = 0; i < first.size(); i++) ASSERT_EQ(first[i], second[i]) << "demo " << n << ", frame " << i;
  }
}

// The real game agrees with the level solver: on every level of the first episode that ends in
// an elevator, and on the longest level of all, a scripted player that explores, takes the keys it
// finds and heads for the exit as soon as it can reach it throws the exit switch; on the level
// with the secret elevator, told to take that one, it reaches the secret level; on the boss
// levels of the first and fifth episode it ends the episode through the victory run.
TEST_F(RecordedDemos, TheScriptedPlayerFinishesTheGeneratedLevelsInTheGame) {
  // The hand-made first floors (maps 0, 10, ... 50) among them.
  for (int map : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 20, 30, 40, 50, 57}) {
    SetVirtualClock(true, 100000);
    int32_t ended = -1;
    ASSERT_NO_THROW(ended = PlayLevelToItsExit(map, 1, 15 * 60 * 70)) << "map " << map;
    EXPECT_EQ(ended, ps_completed) << "map " << map << " after " << gamestate.leveltics << " tics";
    EXPECT_EQ(godmode, 0);
  }
  // The secret elevator of the episodes present in the set, taken from its own level.
  for (int episode = 0; episode < 6; episode++) {
    const int map = episode * 10 + SecretElevatorLevel(episode);
    SetVirtualClock(true, 100000);
    int32_t ended = -1;
    ASSERT_NO_THROW(ended = PlayLevelToItsExit(map, 1, 15 * 60 * 70, LevelExit::secret_elevator)) << "map " << map;
    EXPECT_EQ(ended, ps_secretlevel) << "map " << map << " after " << gamestate.leveltics << " tics";
  }
  // The boss levels that end in the victory run: past the fallen boss, its gold key opens the
  // chamber, and the run there ends the episode.
  for (int map : {8, 48}) {
    SetVirtualClock(true, 100000);
    int32_t ended = -1;
    ASSERT_NO_THROW(ended = PlayLevelToItsExit(map, 1, 15 * 60 * 70, LevelExit::victory)) << "map " << map;
    EXPECT_EQ(ended, ps_victorious) << "map " << map << " after " << gamestate.leveltics << " tics";
    EXPECT_NE(gamestate.keys & 1, 0) << "map " << map << ": reached without the gold key";
  }
}

TEST_F(RecordedDemos, AnOutcomeThePlaybackDoesNotReachIsRefusedNamingTheDemo) {
  ASSERT_NO_THROW(VerifyBuiltinDemos(set_->path(), *outcomes_, kBuilder));
  std::vector<std::string> wrong = *outcomes_;
  wrong[2] += " ";
  try {
    VerifyBuiltinDemos(set_->path(), wrong, kBuilder);
    ADD_FAILURE() << "a changed outcome was accepted";
  } catch (const std::runtime_error &e) {
    EXPECT_NE(std::string(e.what()).find("demo 2 does not replay as recorded"), std::string::npos) << e.what();
  }
}

TEST_F(RecordedDemos, RecordingAgainWithTheSameSeedGivesTheSameBytesAndKeepsTheOtherChunks) {
  std::vector<std::string> outcomes;
  auto again = RecordedSet(3, &outcomes);
  EXPECT_EQ(outcomes, *outcomes_);
  const std::string graph = FileName("vgagraph", DataSet::bk6), head = FileName("vgahead", DataSet::bk6);
  EXPECT_EQ(ReadFileBytes(again->file(graph)), ReadFileBytes(set_->file(graph)));
  EXPECT_EQ(ReadFileBytes(again->file(head)), ReadFileBytes(set_->file(head)));
  // Only the demo chunks changed: the other files are the ordinary set's, and the graphics file
  // decodes, chunk by chunk, to the ordinary set's chunks apart from 139..142.
  const FileSet plain = EncodeDataSet(MakeDataSetContent(PlayableSet(3)));
  for (const auto &f : plain)
    if (f.first != graph && f.first != head) {
      EXPECT_EQ(ReadFileBytes(again->file(f.first)), f.second) << f.first;
    }
  const std::string dict = FileName("vgadict", DataSet::bk6);
  Bytes h = plain.at(head), g = plain.at(graph);
  const std::vector<Bytes> demos = {{0, 7, 0, 0, 1, 2, 3}, {2, 7, 0, 0, 4, 5, 6}, {4, 7, 0, 0, 7, 8, 9}, {6, 7, 0, 0, 1, 1, 1}};
  ReplaceDemoChunks(plain.at(dict), h, g, demos);
  HuffTree tree;
  const Bytes &d = plain.at(dict);
  for (size_t n = 0; n < tree.size(); n++) tree[n] = HuffNode{GetU16(d, n * 4), GetU16(d, n * 4 + 2)};
  auto offset = [&](size_t chunk) {
    const int32_t v = h[chunk * 3] | (h[chunk * 3 + 1] << 8) | (h[chunk * 3 + 2] << 16);
    return v == 0xFFFFFF ? -1 : v;
  };
  const DataSetContent content = MakeDataSetContent(PlayableSet(3));
  const size_t entries = h.size() / 3;
  ASSERT_EQ(entries, plain.at(head).size() / 3);
  for (size_t c = 0; c + 1 < entries; c++) {
    const std::optional<Bytes> &want = c >= 139 && c < 143 ? std::optional<Bytes>(demos[c - 139]) : content.graphics[c];
    if (!want || c == static_cast<size_t>(kTileChunk)) {
      if (!want) {
        EXPECT_EQ(offset(c), -1) << "chunk " << c;
      }
      continue;
    }
    size_t next = c + 1;
    while (offset(next) < 0) next++;
    ASSERT_GE(offset(c), 0) << "chunk " << c;
    const Bytes stored(g.begin() + offset(c), g.begin() + offset(next));
    ASSERT_GE(stored.size(), 4u);
    EXPECT_EQ(GetU32(stored, 0), want->size()) << "chunk " << c;
    EXPECT_EQ(HuffmanExpand(tree, Bytes(stored.begin() + 4, stored.end()), want->size()), want) << "chunk " << c;
  }
  EXPECT_EQ(static_cast<size_t>(offset(entries - 1)), g.size());
}

TEST(RecordedDemoOutput, DamagedOutputIsRefused) {
  auto demo = [](uint8_t map, uint16_t length) {
    Bytes d{map, static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8), 0};
    d.resize(length < 4 ? 4 : length, 0);
    return d;
  };
  auto join = [](std::vector<Bytes> parts) {
    Bytes all;
    for (const Bytes &p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  const Bytes good = demo(0, 10);
  EXPECT_EQ(SplitRecordedDemos(join({good, good, good, good})).size(), 4u);
  const std::vector<std::pair<const char *, Bytes>> bad = {
      {"three demos", join({good, good, good})},
      {"map 60", join({good, good, good, demo(60, 10)})},
      {"partial frame record", join({good, good, good, demo(0, 11)})},
      {"header only", join({good, good, good, demo(0, 4)})},
      {"longer than the buffer", join({good, good, good, demo(0, 8194)})},
      {"length beyond the data", join({good, good, good, Bytes{0, 13, 0, 0, 1, 2, 3}})},
      {"trailing bytes", join({good, good, good, good, Bytes{1}})},
  };
  for (const auto &c : bad) EXPECT_THROW(SplitRecordedDemos(c.second), std::runtime_error) << c.first;
}

}  // namespace
