// The Freedoom conversion tables and the data-set entry point (see convert.h).
#include "mkdata/freedoom/convert.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>

#include "mkdata/art.h"
#include "mkdata/freedoom/furniture.h"
#include "mkdata/freedoom/images.h"
#include "mkdata/freedoom/licence_files.h"
#include "mkdata/freedoom/music.h"
#include "mkdata/freedoom/screens.h"
#include "mkdata/freedoom/sound.h"
#include "mkdata/music_loudness.h"
#include "mkdata/sounds.h"

namespace mkdata {
namespace freedoom {

// ================================================================ tables

// Wall codes 1..63: horizontal-face source, vertical-face source (nullptr = the same). A
// source is "T:NAME" (a texture), "F:NAME" (a flat) or "SWT:TEXTURE:PATCH" (a switch wall:
// the texture without its switch patch, tiled to 128 columns, PATCH pasted once in the middle
// at the texture's own switch height; "-" for no patch).
struct WallSource {
  const char *horizontal, *vertical;
};
static const WallSource kWalls[63] = {
    {"T:STONE2", nullptr},  {"T:STONE3", nullptr},  {"T:STONE4", nullptr},   {"T:STONE5", nullptr},      // 1-4 stone
    {"T:STONE6", nullptr},  {"T:STONE7", nullptr},  {"T:GRAY5", nullptr},    {"T:GRAY1", nullptr},       // 5-8
    {"T:GRAY4", nullptr},   {"T:GRAYBIG", nullptr},                                                       // 9-10
    {"T:GSTONE1", nullptr}, {"T:GSTONE2", nullptr}, {"T:GSTVINE1", nullptr}, {"T:GSTVINE2", nullptr},    // 11-14 green stone
    {"T:GSTLION", nullptr}, {"T:GSTGARG", nullptr}, {"T:GSTSATYR", nullptr},                              // 15-17
    {"T:MARBLE1", nullptr}, {"T:MARBLE2", nullptr}, {"T:MARBGRAY", nullptr},                              // 18-20 marble
    {"SWT:SW1COMP:-", "SWT:SW1COMP:SW2S0"},                                                               // 21 elevator switch
    {"SWT:SW1COMP:-", "SWT:SW2COMP:SW2S1"},                                                               // 22 thrown switch
    {"T:BRICK1", nullptr},  {"T:BRICK2", nullptr},  {"T:BRICK5", nullptr},   {"T:BRICK6", nullptr},      // 23-26 brick
    {"T:BRICK7", nullptr},  {"T:BRICK9", nullptr},  {"T:BRICK10", nullptr},  {"T:BRICKLIT", nullptr},    // 27-30
    {"T:BIGBRIK1", nullptr}, {"T:BIGBRIK2", nullptr},                                                     // 31-32
    {"T:WOOD1", nullptr},   {"T:WOOD3", nullptr},   {"T:WOOD5", nullptr},    {"T:WOOD6", nullptr},       // 33-36 wood
    {"T:WOOD8", nullptr},   {"T:WOOD9", nullptr},   {"T:WOOD10", nullptr},   {"T:PANBOOK", nullptr},     // 37-40
    {"T:PANBLUE", nullptr}, {"T:PANRED", nullptr},                                                        // 41-42
    {"T:METAL", nullptr},   {"T:METAL1", nullptr},  {"T:METAL2", nullptr},   {"T:METAL3", nullptr},      // 43-46 metal
    {"T:METAL5", nullptr},  {"T:METAL6", nullptr},  {"T:SUPPORT2", nullptr}, {"T:SUPPORT3", nullptr},    // 47-50
    {"T:SILVER1", nullptr}, {"T:SILVER2", nullptr},                                                       // 51-52
    {"T:TEKGREN1", nullptr}, {"T:TEKGREN2", nullptr}, {"T:TEKGREN3", nullptr}, {"T:TEKWALL1", nullptr},  // 53-56 tech
    {"T:TEKWALL4", nullptr}, {"T:COMPBLUE", nullptr}, {"T:COMPSTA1", nullptr}, {"T:STARTAN3", nullptr},  // 57-60
    {"F:RROCK09", nullptr}, {"F:RROCK13", nullptr}, {"F:FLAT1_1", nullptr},                               // 61-63 cave
};
// Door pages 126..133: door, jamb, elevator door, locked door; each h face then v face.
static const char *const kDoors[4] = {"T:BIGDOOR2", "T:DOORTRAK", "T:SPCDOOR2", "T:BIGDOOR4"};
// The vertical faces (and the odd door pages) are this much darker.
static const float kVerticalShade = 0.78f;

// Sprite kinds that come from Freedoom sprite prefixes, with the frame letters used.
static const char *const kSpritePrefixes[] = {"POSS", "SPOS", "CPOS", "TROO", "SARG", "BOS2", "BOSS", "BSPI", "PLSS",
                                              "SKEL", "FATT", "VILE", "BAL1", "CYBR", "PLAY", "MISL", "PUFF", "SKUL"};

// Statics: sprite 2 + i is map code 23 + i. Empty where the builder draws the piece itself
// (furniture.h): the converted set has no table, bed, basin, urn or cage that would read as one.
static const char *const kStatics[48] = {
    "POL5A0", nullptr,  nullptr,  nullptr,  nullptr,  nullptr,  "BON1A0", "COL1A0",  // 2-9
    nullptr,  "HEADL0", nullptr,  nullptr,  nullptr,  nullptr,  nullptr,  nullptr,   // 10-17
    nullptr,  nullptr,  nullptr,  nullptr,  "YKEYA0", "BKEYA0", nullptr,  nullptr,   // 18-25
    "STIMA0", "MEDIA0", "CLIPA0", "PLASA0", "MGUNA0", "BON2A0", "PVISA0", "PMAPA0",  // 26-33
    "MEGAA0", "SOULA0", "POB1A0", nullptr,  nullptr,  nullptr,  "BRS1A0", nullptr,   // 34-41
    nullptr,  nullptr,  nullptr,  "POL3A0", "BLUDC0", nullptr,  nullptr,  nullptr,   // 42-49
};
// Statics hung from the ceiling (their top row on row 0): chandelier, hanging cage, ceiling
// light, pans, lantern, vines.
static bool HangingStatic(int sprite) {
  return sprite == 6 || sprite == 7 || sprite == 16 || sprite == 17 || sprite == 43 || sprite == 49;
}

// The four weapons (sprites 416, 421, 426, 431; 5 frames each): shift and layers per frame.
struct WeaponSource {
  int first, shift;
  const char *layers[5][2];
};
static const WeaponSource kWeapons[4] = {
    {416, -64, {{"SAWGA0", nullptr}, {"SAWGB0", nullptr}, {"SAWGC0", nullptr}, {"SAWGD0", nullptr}, {"SAWGB0", nullptr}}},
    {421, -3, {{"PISGA0", nullptr}, {"PISGB0", nullptr}, {"PISGC0", "PISFA0"}, {"PISGD0", nullptr}, {"PISGE0", nullptr}}},
    {426, -21, {{"PLSGA0", nullptr}, {"PLSGB0", nullptr}, {"PLSGA0", "PLSFA0"}, {"PLSGA0", "PLSFB0"}, {"PLSGB0", nullptr}}},
    {431, 0, {{"CHGGA0", nullptr}, {"CHGGB0", nullptr}, {"CHGGA0", "CHGFA0"}, {"CHGGB0", "CHGFB0"}, {"CHGGA0", nullptr}}},
};

// Digitized sounds 0..45: DMX lump and pitch factor (repeated sources told apart by pitch). The
// death screams of Fat (45) and of the final boss on foot (19) are played an octave down, at
// twice their length, so they fill most of the 140 tics the dying boss waits for them.
struct DigitizedSource {
  const char *lump;
  double pitch;
};
static const DigitizedSource kDigitized[46] = {
    {"DSPOSIT1", 1.0},  {"DSSGTSIT", 1.0},  {"DSDORCLS", 1.0}, {"DSDOROPN", 1.0},  // 0 guard alert, dog alert, door close, open
    {"DSPISTOL", 1.2},  {"DSPISTOL", 1.0},  {"DSPISTOL", 1.4}, {"DSPOSIT2", 1.0},  // 4 machine gun, pistol, chain gun, SS alert
    {"DSKNTSIT", 1.0},  {"DSKNTDTH", 1.0},  {"DSDSHTGN", 1.0}, {"DSPISTOL", 1.1},  // 8 boss alert, boss death, boss guns, SS shot
    {"DSPODTH2", 1.0},  {"DSPODTH1", 1.0},  {"DSTINK", 1.0},   {"DSPSTART", 1.0},  // 12 guard deaths, tink, push wall
    {"DSSGTDTH", 1.0},  {"DSBGDTH1", 1.0},  {"DSCYBSIT", 1.0}, {"DSPLDETH", 0.5},  // 16 dog death, mutant death, final boss
    {"DSPODTH3", 0.85}, {"DSPISTOL", 0.9},  {"DSSLOP", 1.0},   {"DSVILSIT", 1.0},  // 20 SS death, enemy shot, slurp, decoy
    {"DSBSPDTH", 1.0},  {"DSBSPSIT", 1.0},  {"DSVILDTH", 1.0}, {"DSPOSIT3", 1.0},  // 24 Schabb death, alert, decoy death, officer
    {"DSPODTH2", 0.85}, {"DSSGTATK", 1.0},  {"DSSWTCHN", 1.0}, {"DSMETAL", 1.0},   // 28 officer death, bite, switch, step
    {"DSGETPOW", 1.0},  {"DSCYBDTH", 1.0},  {"DSPODTH3", 1.0}, {"DSPODTH1", 0.9},  // 32 yell, armoured death, guard deaths
    {"DSSKEDTH", 1.0},  {"DSSKESIT", 1.0},  {"DSMANSIT", 1.0}, {"DSPDIEHI", 1.0},  // 36 Gift death, alert, Fat alert, scream
    {"DSPODTH2", 0.9},  {"DSPODTH3", 1.1},  {"DSPODTH1", 1.1}, {"DSBRSSIT", 1.0},  // 40 guard deaths, Gretel alert
    {"DSBRSDTH", 1.0},  {"DSMANDTH", 0.5},                                         // 44 Gretel death, Fat death
};

// Effects 0..86: PC-speaker tone lump (nullptr = keep the placeholder: never played) and
// priority. Ours: deaths of bosses and the player above everything, then boss alerts, deaths,
// alerts, the switch and push wall, attacks, pick-ups, doors, footsteps and menu noises.
struct EffectSource {
  const char *lump;
  uint16_t priority;
};
static const EffectSource kEffects[87] = {
    {"DPOOF", 10},     {nullptr, 5},      {nullptr, 5},      {nullptr, 5},      {nullptr, 5},       // 0-4
    {"DPSTNMOV", 10},  {"DPNOWAY", 20},   {nullptr, 5},      {"DPSKESWG", 40},  {"DPPLDETH", 100},  // 5-9
    {"DPSGTDTH", 70},  {"DPPISTOL", 40},  {"DPITEMUP", 30},  {nullptr, 5},      {nullptr, 5},       // 10-14
    {nullptr, 5},      {"DPTINK", 20},    {nullptr, 5},      {"DPDOROPN", 25},  {"DPDORCLS", 25},   // 15-19
    {"DPNOWAY", 20},   {"DPPOSIT1", 60},  {"DPPODTH1", 70},  {"DPPUNCH", 40},   {"DPPISTOL", 40},   // 20-24
    {"DPPODTH1", 70},  {"DPPISTOL", 40},  {nullptr, 5},      {"DPITEMUP", 10},  {"DPPODTH2", 70},   // 25-29
    {"DPWPNUP", 35},   {"DPITEMUP", 30},  {"DPPISTOL", 10},  {"DPITEMUP", 30},  {"DPITEMUP", 30},   // 30-34
    {"DPITEMUP", 30},  {"DPITEMUP", 30},  {"DPITEMUP", 30},  {"DPWPNUP", 35},   {"DPSWTCHX", 10},   // 35-39
    {"DPSWTCHN", 50},  {"DPSGTSIT", 60},  {"DPPISTOL", 10},  {"DPBAREXP", 15},  {"DPGETPOW", 35},   // 40-44
    {"DPGETPOW", 30},  {"DPPSTART", 50},  {"DPOOF", 15},     {"DPGETPOW", 15},  {nullptr, 5},       // 45-49
    {"DPKNTDTH", 90},  {"DPPOSIT2", 60},  {"DPBGDTH1", 70},  {"DPCYBSIT", 80},  {"DPPLDETH", 90},   // 50-54
    {"DPKNTSIT", 80},  {"DPPODTH3", 70},  {"DPCYBDTH", 90},  {"DPPISTOL", 40},  {"DPDSHTGN", 45},   // 55-59
    {"DPPISTOL", 40},  {"DPSLOP", 30},    {"DPVILSIT", 80},  {"DPBSPDTH", 90},  {"DPBSPSIT", 80},   // 60-64
    {"DPVILDTH", 90},  {"DPPOSIT3", 60},  {"DPPODTH2", 70},  {"DPSGTATK", 45},  {"DPFIRSHT", 45},   // 65-69
    {"DPMETAL", 15},   {nullptr, 5},      {"DPGETPOW", 90},  {"DPPODTH3", 70},  {"DPPODTH1", 70},   // 70-74
    {"DPPDIEHI", 70},  {"DPPODTH2", 70},  {"DPPODTH3", 70},  {"DPPODTH1", 70},  {"DPSKEDTH", 90},   // 75-79
    {"DPSKESIT", 80},  {"DPMANSIT", 80},  {"DPBRSSIT", 80},  {"DPBRSDTH", 90},  {"DPMANDTH", 90},   // 80-84
    {"DPRLAUNC", 45},  {"DPRXPLOD", 50},                                                            // 85-86
};

// Music 0..26: MIDI lump and whether it comes from freedoom1.wad.
struct MusicSource {
  const char *lump;
  bool fd1;
};
static const MusicSource kMusic[27] = {
    {"D_E1M6", true},    {"D_E2M8", true},    {"D_THE_DA", false}, {"D_E1M2", true},    // 0 help; 1; 2 boss; 3
    {"D_E2M9", true},    {"D_COUNT2", false}, {"D_DEAD2", false},  {"D_INTRO", true},   // 4; 5; 6; 7 title
    {"D_E2M1", true},    {"D_E1M9", true},    {"D_DDTBLU", false}, {"D_E1M8", true},    // 8..11
    {"D_E1M3", true},    {"D_MESSG2", false}, {"D_READ_M", false}, {"D_OPENIN", false}, // 12; 13; 14 menu; 15
    {"D_DM2INT", false}, {"D_E2M7", true},    {"D_SHAWN3", false}, {"D_DEAD", false},   // 16 intermission; 17..19
    {"D_STLKS2", false}, {"D_AMPIE", false},  {"D_MESSAG", false}, {"D_DM2TTL", false}, // 20..22; 23 high scores
    {"D_VICTOR", true},  {"D_E2M2", true},    {"D_THEDA2", false},                      // 24 victory; 25; 26
};

// The exact names of every other lump the conversion reads.
static const char *const kOtherLumps[] = {"PLAYPAL", "PNAMES", "TEXTURE1", "TEXTURE2", "GENMIDI", "STFDEAD0", "STFEVL0"};

// ================================================================ allow-list

bool Allowed(const std::string &lump) {
  for (const char *n : kOtherLumps)
    if (lump == n) return true;
  if (lump.size() == 7 && lump.compare(0, 5, "STFST") == 0 && lump[5] >= '0' && lump[5] <= '4' && lump[6] >= '0' && lump[6] <= '2')
    return true;
  auto strip = [](const char *s) { return std::string(s).substr(2); };
  for (const WallSource &w : kWalls)
    for (const char *s : {w.horizontal, w.vertical}) {
      if (!s) continue;
      const std::string t = s;
      if (t.compare(0, 4, "SWT:") == 0) {
        const std::string rest = t.substr(4), tex = rest.substr(0, rest.find(':')), patch = rest.substr(rest.find(':') + 1);
        if (lump == tex || lump == patch) return true;
      } else if (lump == strip(s)) {
        return true;
      }
    }
  for (const char *d : kDoors)
    if (lump == strip(d)) return true;
  for (const char *s : kStatics)
    if (s && lump == s) return true;
  for (const WeaponSource &w : kWeapons)
    for (const auto &f : w.layers)
      for (const char *l : f)
        if (l && lump == l) return true;
  for (const DigitizedSource &d : kDigitized)
    if (lump == d.lump) return true;
  for (const EffectSource &e : kEffects)
    if (e.lump && lump == e.lump) return true;
  for (const MusicSource &m : kMusic)
    if (lump == m.lump) return true;
  // Sprite frames of the chosen kinds: prefix, frame letter, rotation digit (twice for a
  // mirrored pair); other lumps that merely share a prefix are not sprites.
  auto frame = [&](size_t at) { return std::isupper(static_cast<unsigned char>(lump[at])) && std::isdigit(static_cast<unsigned char>(lump[at + 1])); };
  if ((lump.size() == 6 && frame(4)) || (lump.size() == 8 && frame(4) && frame(6)))
    for (const char *p : kSpritePrefixes)
      if (lump.compare(0, 4, p) == 0) return true;
  return false;
}

// ================================================================ source

Source::Source(const Wad *fd1, const Wad &fd2) : fd1_(fd1), fd2_(fd2) {
  // Only the names of the sprite namespace are listed here (for rotation lookup); a lump is
  // read only through Get, which checks the allow-list.
  sprite_names_ = fd2_.Namespace("S_START", "S_END");
}

bool Source::Has(const std::string &lump) const { return fd2_.Has(lump) || (fd1_ && fd1_->Has(lump)); }

void Source::Note(const std::string &wad_label, const std::string &lump) { used_.insert(wad_label + " " + lump); }

Bytes Source::Get(const std::string &lump, bool prefer_fd1) {
  if (!Allowed(lump)) throw std::runtime_error("lump " + lump + " is not on the conversion's allow-list");
  const Wad *order[2] = {prefer_fd1 ? fd1_ : &fd2_, prefer_fd1 ? &fd2_ : fd1_};
  for (const Wad *w : order)
    if (w && w->Has(lump)) {
      Note(w->label(), lump);
      return w->Get(lump);
    }
  throw std::runtime_error("no lump " + lump + " in the Freedoom files");
}

// ================================================================ walls

static RgbImage WallSourceImage(Source &src, const Palette &pal, const std::map<std::string, Texture> &textures,
                                const std::string &source) {
  const std::string kind = source.substr(0, source.find(':')), rest = source.substr(source.find(':') + 1);
  auto texture = [&](const std::string &name) -> const Texture & {
    auto it = textures.find(name);
    if (it == textures.end()) throw std::runtime_error("no texture " + name + " in TEXTURE1");
    return it->second;
  };
  auto compose = [&](const Texture &t) {
    for (const TexturePatch &p : t.patches) src.Note(src.fd2().label(), p.patch);
    const Picture img = ComposeTexture(src.fd2(), t);
    for (int16_t v : img.pixels)
      if (v < 0) throw std::runtime_error("texture " + t.name + " has holes");
    return ToRgb(img, pal);
  };
  if (kind == "T") return ReduceWall(compose(texture(rest)));
  if (kind == "F") return FlatToRgb(src.Get(rest), pal);
  // Switch wall.
  const std::string tex = rest.substr(0, rest.find(':')), patch = rest.substr(rest.find(':') + 1);
  Texture base = texture(tex);
  int y0 = 0;
  std::vector<TexturePatch> kept;
  for (const TexturePatch &p : base.patches) {
    if (p.patch.compare(0, 2, "SW") == 0) y0 = p.y;
    else kept.push_back(p);
  }
  base.patches = kept;
  const RgbImage b = compose(base);
  RgbImage canvas(128, 128);
  for (int y = 0; y < 128; y++)
    for (int x = 0; x < 128; x++) {
      const size_t i = b.index(x % b.width, y % b.height);
      canvas.set(x, y, b.rgb[3 * i], b.rgb[3 * i + 1], b.rgb[3 * i + 2]);
    }
  if (patch != "-") {
    const Picture p = DecodePicture(src.Get(patch), patch);
    const int x0 = 64 - p.width / 2;
    for (int y = 0; y < p.height; y++)
      for (int x = 0; x < p.width; x++) {
        const int v = p.at(x, y);
        if (v >= 0 && y0 + y < 128 && x0 + x >= 0 && x0 + x < 128) canvas.set(x0 + x, y0 + y, pal[v][0], pal[v][1], pal[v][2]);
      }
  }
  return ReduceWall(canvas);
}

std::vector<Bytes> ConvertWalls(Source &src) {
  const Palette pal = ReadPlaypal(src.fd2());
  src.Get("PLAYPAL");
  src.Get("TEXTURE1");
  src.Get("PNAMES");
  const std::map<std::string, Texture> textures = ReadTextures(src.fd2(), "TEXTURE1");
  std::vector<Bytes> pages;
  for (const WallSource &w : kWalls) {
    pages.push_back(WallPage(WallSourceImage(src, pal, textures, w.horizontal)));
    pages.push_back(WallPage(Darkened(WallSourceImage(src, pal, textures, w.vertical ? w.vertical : w.horizontal), kVerticalShade)));
  }
  for (const char *d : kDoors) {
    const RgbImage img = WallSourceImage(src, pal, textures, d);
    pages.push_back(WallPage(img));
    pages.push_back(WallPage(Darkened(img, kVerticalShade)));
  }
  return pages;
}

// ================================================================ sprites

namespace {

// Where one sprite comes from.
struct SpriteSource {
  bool set = false;
  std::string prefix;
  char frame = 'A', rotation = '1';
  bool flip = false;           // an extra mirror (second pain picture, needle)
  double tint = -1;            // hue for ghosts, −1 none
  bool green_to_red = false;   // the final boss on foot
  Anchor anchor = Anchor::ground;
  int raise = 0;
};

struct SpriteTable {
  SpriteSource s[436];
  void One(int n, const char *pre, char frame, char rot = '1') {
    s[n].set = true, s[n].prefix = pre, s[n].frame = frame, s[n].rotation = rot;
  }
  void Views(int base, const char *pre, char frame) {
    for (int v = 0; v < 8; v++) One(base + v, pre, frame, static_cast<char>('1' + v));  // our view v = rotation v + 1
  }
  // A soldier: standing views, four walking frames of views, pain and mirrored pain, the
  // dying pictures, the dead one and the shooting ones.
  void Soldier(int stand, int walk, int pain, int pain1, std::vector<int> die, int dead, std::vector<int> shoot,
               const char *pre, const char *walkf, char painf, const char *dief, char deadf, const char *shootf) {
    Views(stand, pre, walkf[0]);
    for (int k = 0; k < 4; k++) Views(walk + 8 * k, pre, walkf[k]);
    One(pain, pre, painf);
    One(pain1, pre, painf);
    s[pain1].flip = true;
    for (size_t k = 0; k < die.size(); k++) One(die[k], pre, dief[k], '0');
    One(dead, pre, deadf, '0');
    for (size_t k = 0; k < shoot.size(); k++) One(shoot[k], pre, shootf[k]);
  }
  void Boss(const char *pre, int walk, const char *walkf, std::vector<int> shoot, const char *shootf, std::vector<int> die,
            const char *dief, int dead, char deadf) {
    for (int k = 0; k < 4; k++) One(walk + k, pre, walkf[k]);
    for (size_t k = 0; k < shoot.size(); k++) One(shoot[k], pre, shootf[k]);
    for (size_t k = 0; k < die.size(); k++) One(die[k], pre, dief[k], '0');
    One(dead, pre, deadf, '0');
  }
  SpriteTable() {
    Soldier(50, 58, 90, 94, {91, 92, 93}, 95, {96, 97, 98}, "POSS", "ABCD", 'G', "HIJ", 'L', "EFE");              // guard
    Soldier(138, 146, 178, 182, {179, 180, 181}, 183, {184, 185, 186}, "CPOS", "ABCD", 'G', "HJK", 'N', "EFE");   // SS
    Soldier(187, 195, 227, 231, {228, 229, 230, 232}, 233, {234, 235, 236, 237}, "TROO", "ABCD", 'H', "IJKL", 'M', "EFGF");  // mutant
    Soldier(238, 246, 278, 282, {279, 280, 281, 283}, 284, {285, 286, 287}, "SPOS", "ABCD", 'G', "HIJK", 'L', "EFE");  // officer
    for (int k = 0; k < 4; k++) Views(99 + 8 * k, "SARG", "ABCD"[k]);  // dog
    for (int k = 0; k < 4; k++) One(131 + k, "SARG", "IJKN"[k], '0');
    for (int k = 0; k < 3; k++) One(135 + k, "SARG", "EFG"[k]);
    Boss("BOS2", 296, "ABCD", {300, 301, 302}, "EFG", {304, 305, 306}, "IKM", 303, 'O');  // boss
    Boss("BOSS", 385, "ABCD", {389, 390, 391}, "EFG", {393, 394, 395}, "IKM", 392, 'O');  // Gretel
    Boss("BSPI", 307, "ABDE", {311, 312}, "GH", {313, 314, 315}, "JLN", 316, 'P');        // Schabb
    Boss("SKEL", 360, "ABCD", {364, 365}, "JK", {366, 367, 368}, "MNO", 369, 'Q');        // Gift
    Boss("FATT", 396, "ABCD", {400, 401, 402, 403}, "GHIH", {404, 405, 406}, "KMP", 407, 'T');  // Fat
    Boss("VILE", 321, "ABCD", {325}, "N", {328, 329, 330, 331, 332}, "RSTVX", 333, 'Z');  // decoy
    Boss("CYBR", 334, "ABCD", {338, 339, 340}, "EFE", {342, 343, 344}, "HJL", 341, 'P');  // armoured final boss
    Boss("PLAY", 345, "ABCD", {349, 350, 351}, "EFE", {353, 354, 355, 356, 357, 358, 359}, "OPQRSTU", 352, 'W');  // on foot
    for (int n = 345; n <= 359; n++) s[n].green_to_red = true;
    for (int k = 0; k < 4; k++) {  // needle
      One(317 + k, "PLSS", "ABAB"[k], '0');
      s[317 + k].anchor = Anchor::centre;
      s[317 + k].flip = k >= 2;
    }
    for (int k = 0; k < 2; k++) {  // fire ball
      One(326 + k, "BAL1", "AB"[k], '0');
      s[326 + k].anchor = Anchor::centre;
    }
    Views(370, "MISL", 'A');  // rocket
    for (int v = 0; v < 8; v++) s[370 + v].anchor = Anchor::centre;
    for (int k = 0; k < 4; k++) {  // smoke
      One(378 + k, "PUFF", "ABCD"[k], '0');
      s[378 + k].anchor = Anchor::centre;
    }
    for (int k = 0; k < 3; k++) {  // explosion
      One(382 + k, "MISL", "BCD"[k], '0');
      s[382 + k].anchor = Anchor::centre;
    }
    const double tints[4] = {-1, 0.90, 0.15, 0.50};  // ghosts: the first keeps its colours
    for (int g = 0; g < 4; g++)
      for (int k = 0; k < 2; k++) {
        One(288 + 2 * g + k, "SKUL", "AB"[k]);
        s[288 + 2 * g + k].anchor = Anchor::hover;
        s[288 + 2 * g + k].tint = tints[g];
      }
    for (int k = 0; k < 4; k++) One(408 + k, "PLAY", "ABCD"[k]);  // victory run, front views
    const struct { int n; char f; int up; } jump[4] = {{412, 'B', 6}, {413, 'E', 10}, {414, 'B', 4}, {415, 'A', 0}};
    for (const auto &j : jump) {
      One(j.n, "PLAY", j.f);
      s[j.n].raise = j.up;
    }
  }
};

// Kinds share one scale, taken from their standing and walking frames: (first, last) of all
// the kind's sprites and of its live ones.
struct KindRange {
  int first, last, live_first, live_last;
};
const KindRange kKinds[] = {
    {50, 98, 50, 89},    {99, 137, 99, 130},  {138, 186, 138, 177}, {187, 237, 187, 226}, {238, 287, 238, 277},
    {288, 295, 288, 295}, {296, 306, 296, 299}, {307, 316, 307, 310}, {317, 320, 317, 320}, {321, 333, 321, 324},
    {334, 344, 334, 337}, {345, 359, 345, 348}, {360, 369, 360, 363}, {370, 377, 370, 377}, {378, 381, 378, 381},
    {382, 384, 382, 384}, {385, 395, 385, 388}, {396, 407, 396, 399}, {408, 415, 408, 411},
};

}  // namespace

std::vector<Bytes> ConvertSprites(Source &src, const std::vector<Bytes> &fallback) {
  const Palette pal = ReadPlaypal(src.fd2());
  static const SpriteTable table;
  // (prefix + frame + rotation) -> (lump, mirrored): the first half of each name as stored,
  // the second half of an 8-character name mirrored.
  std::map<std::string, std::pair<std::string, bool>> rot;
  for (const std::string &n : src.SpriteNames())
    if (n.size() >= 6) rot.emplace(n.substr(0, 6), std::make_pair(n, false));
  for (const std::string &n : src.SpriteNames())
    if (n.size() >= 8) rot.emplace(n.substr(0, 4) + n.substr(6, 2), std::make_pair(n, true));
  std::map<std::string, Picture> pictures;
  auto picture = [&](const std::string &lump) -> const Picture & {
    auto it = pictures.find(lump);
    if (it == pictures.end()) it = pictures.emplace(lump, DecodePicture(src.Get(lump), lump)).first;
    return it->second;
  };
  // The source image and pivot of sprite n, colour transforms applied.
  auto source = [&](int n, RgbImage *img, int *pivot) {
    const SpriteSource &s = table.s[n];
    std::pair<std::string, bool> found;
    bool ok = false;
    for (char r : {s.rotation, '0', '1'}) {
      auto it = rot.find(s.prefix + s.frame + r);
      if (it != rot.end()) {
        found = it->second, ok = true;
        break;
      }
    }
    if (!ok) throw std::runtime_error(std::string("no sprite ") + s.prefix + s.frame + s.rotation);
    Picture p = picture(found.first);
    if (found.second != s.flip) p = Mirrored(p);
    *img = ToRgb(p, pal);
    *pivot = p.left;
    if (s.tint >= 0) *img = Tinted(*img, s.tint);
    if (s.green_to_red) *img = GreenToRed(*img);
  };
  std::vector<Bytes> out = fallback;
  out.resize(436);
  for (const KindRange &k : kKinds) {
    std::map<int, std::pair<RgbImage, int>> frames;
    for (int n = k.first; n <= k.last; n++) {
      RgbImage img;
      int pivot;
      source(n, &img, &pivot);
      frames[n] = {img, pivot};
    }
    int tallest = 1, half = 1;
    for (int n = k.live_first; n <= k.live_last; n++) {
      int x0, y0, x1, y1;
      if (!OpaqueBox(frames[n].first, &x0, &y0, &x1, &y1)) continue;
      const int pv = frames[n].second;
      tallest = std::max(tallest, y1 - y0 + 1);
      half = std::max({half, pv - x0, x1 - pv + 1});
    }
    const double s_kind = std::min({1.0, 64.0 / tallest, 32.0 / half});
    for (int n = k.first; n <= k.last; n++) {
      if (!table.s[n].set) continue;
      const RgbImage &img = frames[n].first;
      int x0, y0, x1, y1;
      if (!OpaqueBox(img, &x0, &y0, &x1, &y1)) continue;
      const double s = std::min({s_kind, 64.0 / (y1 - y0 + 1), 64.0 / (x1 - x0 + 1)});
      out[static_cast<size_t>(n)] = SpritePage(PlaceSprite(img, frames[n].second, s, table.s[n].anchor, table.s[n].raise));
    }
  }
  // Statics: drawn furniture, or the converted picture.
  for (int i = 0; i < 48; i++) {
    const int n = 2 + i;
    const Anchor anchor = HangingStatic(n) ? Anchor::top : Anchor::ground;
    if (!kStatics[i]) {
      const std::optional<RgbImage> drawn = DrawnFurniture(23 + i);
      if (drawn) out[static_cast<size_t>(n)] = SpritePage(PlaceSprite(*drawn, 32, 1.0, anchor));
      continue;
    }
    const Picture &p = picture(kStatics[i]);
    const RgbImage img = ToRgb(p, pal);
    int x0, y0, x1, y1;
    if (!OpaqueBox(img, &x0, &y0, &x1, &y1)) continue;
    const double s = std::min({1.0, 64.0 / (y1 - y0 + 1), 64.0 / (x1 - x0 + 1)});
    out[static_cast<size_t>(n)] = SpritePage(PlaceSprite(img, p.left, s, anchor));
  }
  // Weapons.
  for (const WeaponSource &w : kWeapons)
    for (int f = 0; f < 5; f++) {
      std::vector<WeaponLayer> layers;
      for (const char *l : w.layers[f])
        if (l) layers.push_back({picture(l), w.shift});
      out[static_cast<size_t>(w.first + f)] = SpritePage(WeaponFrame(layers, pal));
    }
  return out;
}

// ================================================================ faces

std::vector<Bytes> ConvertFaces(Source &src, uint8_t background) {
  const Palette pal = ReadPlaypal(src.fd2());
  // Our seven health bands take these source bands (by most of their health values).
  static const int kBand[7] = {0, 1, 1, 2, 3, 4, 4};
  std::vector<Bytes> faces;
  auto face = [&](const std::string &lump, bool green) {
    const Picture p = DecodePicture(src.Get(lump), lump);
    RgbImage img = ToRgb(p, pal);
    if (green) img = RedToGreen(img);
    Bytes px(24 * 32, background);
    const int top = 32 - std::min(32, p.height);
    for (int y = 0; y < std::min(32, p.height); y++)
      for (int x = 0; x < std::min(24, p.width); x++) {
        const size_t i = img.index(x, y);
        if (img.opaque[i]) px[static_cast<size_t>(top + y) * 24 + x] = QuantiseLab(img.rgb[3 * i], img.rgb[3 * i + 1], img.rgb[3 * i + 2]);
      }
    faces.push_back(MungePicture(px, 24, 32));
  };
  for (int band = 0; band < 7; band++)
    for (int look = 0; look < 3; look++) face("STFST" + std::to_string(kBand[band]) + std::to_string(look), false);
  face("STFDEAD0", false);  // 130 dead
  face("STFEVL0", false);   // 131 grin
  face("STFDEAD0", true);   // 132 killed by a needle: green
  return faces;
}

// ================================================================ the whole set

// Pixel (x, y) of a planar picture of width w and height h.
static uint8_t PlanarPixel(const Bytes &pic, int w, int h, int x, int y) {
  const size_t at = static_cast<size_t>(w / 4) * static_cast<size_t>(y + h * (x % 4)) + static_cast<size_t>(x / 4);
  return at < pic.size() ? pic[at] : 0;
}

std::string ApplyFreedoom(DataSetContent &c, Source &src, std::string *music_table) {
  c.wall_pages = ConvertWalls(src);
  c.sprite_pages = ConvertSprites(src, c.sprite_pages);
  // Title, credits and status bar of our own; the faces on the colour behind the face box.
  c.graphics.resize(kGraphicsChunks);
  DrawScreens(c);
  const uint8_t background = c.graphics[86] ? PlanarPixel(*c.graphics[86], 320, 40, 140, 20) : 0;
  const std::vector<Bytes> faces = ConvertFaces(src, background);
  for (int i = 0; i < 24; i++) c.graphics[static_cast<size_t>(109 + i)] = faces[static_cast<size_t>(i)];
  // Intermission portraits (96 x 88 on the intermission colour 127): the face looking ahead,
  // grinning, and at its best health looking aside.
  const Palette pal = ReadPlaypal(src.fd2());
  const struct { int chunk; const char *lump; } kPortraits[] = {{43, "STFST01"}, {84, "STFEVL0"}, {85, "STFST00"}};
  for (const auto &p : kPortraits) {
    const auto [w, h] = PictureSize(p.chunk);
    c.graphics[static_cast<size_t>(p.chunk)] = MungePicture(FitPicture(ToRgb(DecodePicture(src.Get(p.lump), p.lump), pal), w, h, 127), w, h);
  }
  // The new-game menu's face per difficulty (24 x 32 on the menu window's colour 45): healthy,
  // bruised, bloodied, and the grin for the hardest.
  const struct { int chunk; const char *lump; } kDifficultyFaces[] = {{19, "STFST01"}, {20, "STFST11"}, {21, "STFST31"}, {22, "STFEVL0"}};
  for (const auto &f : kDifficultyFaces)
    c.graphics[static_cast<size_t>(f.chunk)] = MungePicture(FitPicture(ToRgb(DecodePicture(src.Get(f.lump), f.lump), pal), 24, 32, 45), 24, 32);
  // Digitized sounds.
  std::map<std::string, std::pair<int, Bytes>> dmx;
  c.digitized.clear();
  for (const DigitizedSource &d : kDigitized) {
    auto it = dmx.find(d.lump);
    if (it == dmx.end()) it = dmx.emplace(d.lump, ParseDmxSound(src.Get(d.lump), d.lump)).first;
    c.digitized.push_back(ResampleTo7042(it->second.second, it->second.first, d.pitch));
  }
  // Effect chunks: PC-speaker tones as they are, AdLib from the same tones.
  c.audio.resize(kAudioChunks);
  for (int s = 0; s < 87; s++) {
    const EffectSource &e = kEffects[s];
    if (!e.lump) {
      // Never played: the placeholder stays, with our priority.
      for (int set : {0, 87}) {
        Bytes &chunk = c.audio[static_cast<size_t>(set + s)];
        if (chunk.size() >= 6) SetU16(chunk, 4, e.priority);
      }
      continue;
    }
    const Bytes tones = ParseSpeakerTones(src.Get(e.lump), e.lump);
    c.audio[static_cast<size_t>(s)] = EncodeSpeakerSound(e.priority, tones);
    c.audio[static_cast<size_t>(87 + s)] = AdlibEffectFromTones(e.priority, tones);
  }
  // Music.
  const std::vector<GenmidiInstrument> bank = ParseGenmidi(src.Get("GENMIDI"));
  std::vector<std::vector<MusicCommand>> pieces;
  std::vector<std::string> names;
  std::vector<int> numbers;
  for (int m = 0; m < 27; m++) {
    if (!src.Has(kMusic[m].lump)) continue;  // freedoom1.wad absent: the placeholder piece stays
    double end = 0;
    const std::vector<MidiEvent> ev = ParseMidiFile(src.Get(kMusic[m].lump, kMusic[m].fd1), kMusic[m].lump, &end);
    pieces.push_back(RenderMusic(ev, end, bank));
    names.push_back(kMusic[m].lump);
    numbers.push_back(m);
  }
  // Every piece at one loudness, and room above the loudest passage for the loudest digitized sound.
  LimitDigitizedPeak(&c.digitized, kDigitizedPeak);
  const int effect_peak = DigitizedPeak(c.digitized);
  const std::vector<MusicLoudnessRow> table =
      NormalizeMusicLoudness(&pieces, names, kMusicTargetDb, kMusicToleranceDb, 32767 - effect_peak);
  for (size_t p = 0; p < pieces.size(); p++) c.audio[static_cast<size_t>(261 + numbers[p])] = MusicChunk(pieces[p]);
  if (music_table) *music_table = MusicLoudnessTable(table, kMusicTargetDb, kLoudnessRate, kLoudnessSeconds, effect_peak);
  std::ostringstream summary;
  summary << "converted from Freedoom: " << c.wall_pages.size() << " wall pages, 436 sprites, 24 faces, our screens, pictures and fonts, "
          << c.digitized.size() << " digitized sounds, 75 effects, " << pieces.size() << " music pieces";
  return summary.str();
}

// ================================================================ licence

// The licence block of a Debian copyright file: the paragraph "License: freedoom-license"
// that holds the text (indented lines, " ." for an empty line).
static std::string LicenceBlock(const std::string &copyright) {
  std::istringstream in(copyright);
  std::string line, block;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!inside) {
      if (line.rfind("License:", 0) == 0) inside = true, block.clear();
      continue;
    }
    if (line.empty() || line[0] != ' ') {
      if (block.find("Redistribution") != std::string::npos) break;
      inside = line.rfind("License:", 0) == 0;
      block.clear();
      continue;
    }
    std::string text = line.substr(1);
    block += (text == "." ? "" : text) + "\n";
  }
  return block.find("Redistribution") != std::string::npos ? block : std::string();
}

std::string LicenceText(const std::string &copyright, const std::string &version, const std::set<std::string> &used) {
  std::string out = "Parts of this data set (wall textures, sprites, status-bar faces, sound effects and music)\n"
                    "are converted from Freedoom " + version + " (freedoom1.wad, freedoom2.wad), under this licence:\n\n";
  const std::string block = LicenceBlock(copyright);
  if (block.empty()) throw std::runtime_error("the Freedoom copyright file holds no licence text");
  out += block;
  out += "\nThe contributors are listed in CREDITS-FREEDOOM.txt beside this file.\n";
  out += "\nConverted from Freedoom " + version + " (freedoom1.wad, freedoom2.wad). Lumps used:\n";
  for (const std::string &u : used) out += "  " + u + "\n";
  return out;
}

static std::string ReadText(const std::string &path) {
  const Bytes b = ReadFileBytes(path);
  return std::string(b.begin(), b.end());
}

static bool Exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

DataSetContent ConvertedDataSet(const DataSetOptions &options, const std::string &dir, std::set<std::string> *used,
                                std::string *summary, std::string *music_table) {
  const Wad fd2 = Wad::Open(dir + "/freedoom2.wad");
  std::optional<Wad> fd1;
  if (Exists(dir + "/freedoom1.wad")) fd1.emplace(Wad::Open(dir + "/freedoom1.wad"));
  Source src(fd1 ? &*fd1 : nullptr, fd2);
  DataSetContent content = DrawDataSetContent(options);
  const std::string line = ApplyFreedoom(content, src, music_table);
  if (used) *used = src.used();
  if (summary) *summary = line;
  return content;
}

void CheckFreedoomFolder(const std::string &dir) {
  // A folder named but without the files is a mistake to report, not a reason to write the
  // procedural set as if it had been asked for (the exit code would say all went well).
  if (!dir.empty() && !Exists(dir + "/freedoom2.wad"))
    throw std::runtime_error("no Freedoom files in " + dir + ": looked for " + dir + "/freedoom2.wad (and freedoom1.wad beside it)");
}

void WriteDataSetWithFreedoom(const std::string &outdir, const DataSetOptions &options, const std::string &dir,
                              const std::string &system_doc_dir, bool print_music_table, std::vector<Bytes> *sprite_pages,
                              bool *converted) {
  if (converted) *converted = false;
  CheckFreedoomFolder(dir);
  if (dir.empty()) {
    std::fprintf(stderr, "mkdata: no Freedoom files: writing the procedural data set\n");
    WriteDataSet(outdir, options);
    if (sprite_pages) *sprite_pages = MakeSpritePages();
    if (print_music_table) {
      // The procedural set's own pieces, measured as they are.
      std::vector<MusicLoudnessRow> rows;
      for (int m = 0; m < 27; m++) {
        MusicLoudnessRow row;
        row.name = std::to_string(m);
        row.before = row.after = MeasureMusicLoudness(MakeMusicCommands(m));
        rows.push_back(row);
      }
      std::fputs(MusicLoudnessTable(rows, kMusicTargetDb, kLoudnessRate, kLoudnessSeconds,
                                    DigitizedPeak(MakeDigitizedSounds())).c_str(), stdout);
    }
    return;
  }
  // Found before the conversion, so a missing file is reported before any work is done.
  const FreedoomLicenceFiles licence_files = FindLicenceFiles(dir, system_doc_dir);
  const Bytes credits = ReadPossiblyCompressed(licence_files.credits);
  std::set<std::string> used;
  std::string summary;
  std::string music_table;
  const DataSetContent content = ConvertedDataSet(options, dir, &used, &summary, &music_table);
  if (print_music_table) std::fputs(music_table.c_str(), stdout);
  const std::string licence = LicenceText(ReadText(licence_files.copyright), licence_files.version, used);
  WriteFileSet(outdir, EncodeDataSet(content));
  if (sprite_pages) *sprite_pages = content.sprite_pages;
  if (converted) *converted = true;
  WriteFileBytes(outdir + "/LICENSE-FREEDOOM.txt", Bytes(licence.begin(), licence.end()));
  WriteFileBytes(outdir + "/CREDITS-FREEDOOM.txt", credits);
  std::fprintf(stderr, "mkdata: %s\n", summary.c_str());
}

}  // namespace freedoom
}  // namespace mkdata
