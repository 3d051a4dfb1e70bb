// Recording the four built-in demos (graphics chunks 139..142) with the game itself: a written
// data set is played headless in a child process by a scripted player, the recorded frames are
// taken back and the graphics file is rewritten with them. The ordinary set-building calls never
// record (tests build sets while their own game runs); only `mkdata ... --record-demos` does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mkdata/fixtures.h"

namespace mkdata {

// The maps the four recorded demos play (episode 0: present in every set).
constexpr int kRecordedDemoMaps[4] = {0, 2, 4, 6};
// Game time of a recording before the scripted player stops it, in tics (30 s); it stops earlier
// when the player dies or finishes the level, and always within the demo buffer.
constexpr int32_t kRecordedDemoTics = 30 * 70;

// Where PlayLevelToItsExit heads for.
enum class LevelExit {
  elevator,         // the exit elevator: ends in ps_completed
  secret_elevator,  // the secret elevator (cabin floor 107): ends in ps_secretlevel
  victory,          // the victory-run trigger: the first boss and Gretel fall as the level starts
                    // (the fight is not what is checked), the player takes the key one leaves
                    // and walks to the trigger; ends in ps_victorious after the run
};

// Plays map `map` in the running game (started on a data set, as the title loop has it) with the
// scripted player heading for `exit` once it can reach it, exploring and taking keys until then
// (heading for the secret elevator, it also pushes the secret walls on its way there),
// invulnerable (god mode, restored afterwards), at the hardest difficulty, until the level ends
// or `maxtics` of game time have passed. Returns the play state it ended in (ps_abort when the
// time ran out).
int32_t PlayLevelToItsExit(int map, uint32_t seed, int32_t maxtics, LevelExit exit = LevelExit::elevator);

// Starts the game headless on virtual time in `dir` (a written data set), as the title loop would
// run it; false with a message on stderr when `dir` cannot be entered.
bool StartHeadlessGame(const std::string &dir);

// The hidden options of the mkdata command that run the child sides: recording, and playing the
// recorded demos back to check them.
constexpr const char *kRecordDemosChildOption = "--record-demos-child";
constexpr const char *kVerifyDemosChildOption = "--verify-demos-child";

// One line telling how the level stands when a demo ends, recorded or played back: whether the
// player died, the level clock, kills, treasures, secrets, health, ammunition, score, the
// player's tile and facing, and a hash of the game-state record and of every actor's saved
// layout. A demo replays as recorded when its playback ends on the recording's line.
std::string DemoOutcome();

// Child side (in the process that runs the game): starts the game headless on virtual time in
// `dir` (a written data set), records demo d on map kRecordedDemoMaps[d] for d = 0..3 with the
// scripted player (its choices seeded by `seed`), and writes the four demos back to back to
// `outfile` and their four DemoOutcome lines to `outfile` + ".outcomes". Returns 0, or 1 with a
// message on stderr.
int RunDemoRecorderChild(const std::string &dir, const std::string &outfile, uint32_t seed);
// Child side of the check: plays the four built-in demos of the data set in `dir` as the title
// loop does and writes their DemoOutcome lines to `outfile`. Returns 0, or 1 with a message.
int RunDemoVerifierChild(const std::string &dir, const std::string &outfile);

// Parent side: runs `self_exe kRecordDemosChildOption dir tmpfile seed` with the dummy SDL
// drivers, reads the four demos, rewrites the graphics files of `set` in `dir` with them and
// checks them with VerifyBuiltinDemos. Returns the recorded outcomes. Throws std::runtime_error
// when a child fails, its demos are not valid or one does not replay as recorded.
std::vector<std::string> RecordBuiltinDemos(const std::string &dir, DataSet set, uint32_t seed, const std::string &self_exe);
// Plays the built-in demos of the set in `dir` in a child (`self_exe kVerifyDemosChildOption dir
// tmpfile`) and compares each outcome with `recorded`; throws std::runtime_error naming the first
// demo that ends otherwise, with both lines.
void VerifyBuiltinDemos(const std::string &dir, const std::vector<std::string> &recorded, const std::string &self_exe);

// Splits the child's output into demos, checking each header (map < 60, length within the
// 8192-byte demo buffer, whole frame records, the data present). Throws std::runtime_error.
std::vector<Bytes> SplitRecordedDemos(const Bytes &data);

// Rewrites written graphics files (vgadict, vgahead, vgagraph images) with new contents for
// chunks 139..142, keeping every other chunk's stored bytes and the dictionary. Throws
// std::runtime_error on files it cannot read.
void ReplaceDemoChunks(const Bytes &dictionary, Bytes &header, Bytes &graph, const std::vector<Bytes> &demos);

}  // namespace mkdata
