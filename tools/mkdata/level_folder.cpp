// Level folders and overview pictures (see level_folder.h).
#include "mkdata/level_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "mkdata/level_generator.h"
#include "mkdata/level_solver.h"
#include "mkdata/level_text.h"

namespace mkdata {

// Turns a folder of text level files into a list of levels indexed by map number, and paints such
// a list as pictures. Each file found is parsed, then judged by the solver check, and a fault of
// that check is translated back into a line and column of the text. The pictures come from the
// finished planes alone, so they can be drawn for any list of levels, however it was made.
std::string LevelFileName(int map) {
  char name[16];
  std::snprintf(name, sizeof name, "map%02d.txt", map);
  return name;
}

namespace {

[[noreturn]] void Refuse(const std::string &path, const std::string &what) { throw std::runtime_error(path + ": " + what); }

// The text of the level file at `path`; false when nothing at all has that name (the map is then
// generated). GUARD: a name that holds anything but a plain file of at most kMaxLevelFileBytes
// (a device such as /dev/zero, a FIFO, a folder, a sparse file of gigabytes, a link to nothing or
// a loop of links, a file that cannot be read) is refused by name instead of being read without
// end, waited on for ever or silently replaced by a generated map.
bool ReadLevelFile(const std::string &path, std::string *body) {
  struct stat link;
  if (lstat(path.c_str(), &link) != 0) {
    if (errno == ENOENT) return false;
    Refuse(path, std::string("cannot be read (") + std::strerror(errno) + ")");
  }
  // Without blocking: opening a FIFO for reading would wait for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) Refuse(path, "a link to nothing: a level file is a plain file");
    Refuse(path, std::string("cannot be read (") + std::strerror(errno) + ")");
  }
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  struct stat st;
  if (fstat(fd, &st) != 0) Refuse(path, std::string("cannot be read (") + std::strerror(errno) + ")");
  if (!S_ISREG(st.st_mode))
    Refuse(path, std::string("is ") + (S_ISDIR(st.st_mode) ? "a folder" : S_ISFIFO(st.st_mode) ? "a FIFO" : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device" : "not a plain file") +
                     ": a level file is a plain file");
  if (st.st_size > static_cast<off_t>(kMaxLevelFileBytes))
    Refuse(path, std::to_string(st.st_size) + " bytes: a level file holds at most " + std::to_string(kMaxLevelFileBytes));
  // Read to one byte past the bound, so a file that grows while it is read is caught too.
  body->clear();
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Refuse(path, std::string("cannot be read (") + std::strerror(errno) + ")");
    if (got == 0) break;
    body->append(buffer, static_cast<size_t>(got));
    if (body->size() > kMaxLevelFileBytes)
      Refuse(path, "more than " + std::to_string(kMaxLevelFileBytes) + " bytes: a level file holds at most " + std::to_string(kMaxLevelFileBytes));
  }
  return true;
}

}  // namespace

LevelPlanes ReadLevelText(const std::string &path, const std::string &body, int map) {
  LevelPlanes lv = ParseLevelText(path, body);
  try {
    CheckLevel(lv, map / 10, map % 10);
  } catch (const LevelRejected &e) {
    // The grid's first line: the first line that is neither blank, a comment nor a header.
    int top = 1;
    {
      std::istringstream lines(body);
      std::string s;
      const std::regex header("^[A-Za-z-]+:.*");
      while (std::getline(lines, s)) {
        const bool skip = s.empty() || s.find_first_not_of(" \t\r") == std::string::npos || s[s.find_first_not_of(" \t")] == ';' ||
                          std::regex_match(s, header);
        if (!skip) break;
        top++;
      }
    }
    std::string what = e.what();
    what = what.substr(what.find(": ") + 2);
    std::smatch at;
    int line = top, column = 1;
    if (std::regex_search(what, at, std::regex("\\((\\d+), (\\d+)\\)"))) {
      column = std::stoi(at[1]) + 1;
      line = top + std::stoi(at[2]);
    }
    throw LevelTextError(path, line, column, what);
  }
  return lv;
}

std::vector<std::optional<LevelPlanes>> ReadLevelFolder(const std::string &dir, int episodes) {
  std::vector<std::optional<LevelPlanes>> levels(60);
  for (int m = 0; m < 10 * episodes && m < 60; m++) {
    const std::string path = dir + "/" + LevelFileName(m);
    std::string body;
    if (!ReadLevelFile(path, &body)) continue;
    levels[static_cast<size_t>(m)] = ReadLevelText(path, body, m);
  }
  return levels;
}

PngImage LevelOverview(const LevelPlanes &lv) {
  constexpr int kCell = 8;
  PngImage img;
  img.width = img.height = 64 * kCell;
  img.channels = 3;
  img.pixels.assign(static_cast<size_t>(img.width) * img.height * 3, 0);
  // A larger inset leaves more of the colour beneath as a frame: inset 2 paints the middle 4 x 4
  // pixels of the tile.
  auto box = [&](int tx, int ty, int inset, uint32_t rgb) {
    for (int y = ty * kCell + inset; y < (ty + 1) * kCell - inset; y++)
      for (int x = tx * kCell + inset; x < (tx + 1) * kCell - inset; x++) {
        uint8_t *p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 3];
        p[0] = static_cast<uint8_t>(rgb >> 16), p[1] = static_cast<uint8_t>(rgb >> 8), p[2] = static_cast<uint8_t>(rgb);
      }
  };
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++) {
      const uint16_t c0 = lv.at0(x, y), c1 = lv.at1(x, y);
      if (c0 >= 1 && c0 <= 63) {
        // A tint per code: the hue turns with the code, kept dark so floor stands out.
        const uint32_t r = 50 + (c0 * 53) % 70, g = 50 + (c0 * 29) % 70, b = 60 + (c0 * 71) % 70;
        box(x, y, 0, c0 == 21 ? 0xFF2020 : (r << 16) | (g << 8) | b);
      } else if (c0 >= 90 && c0 <= 101) {
        // Two codes share a lock, one for each door direction: 92 and 93 both give 1.
        const int lock = (c0 - 90) / 2;
        box(x, y, 0, lock == 1 ? 0xFFA000 : lock == 2 ? 0xFFFFFF : lock == 5 ? 0x00E0E0 : 0xE0E000);
      } else {
        box(x, y, 0, c0 == 107 ? 0x9050D0 : c0 == 106 ? 0xE09050 : 0xC8C8C8);
      }
      // The first match wins, so single codes and narrow ranges must stand before the wide ones
      // that contain them: 43 before 23..72, the bosses before 108 and up.
      if (c1 == 98) box(x, y, 1, 0xFF00FF);
      else if (c1 >= 19 && c1 <= 22) box(x, y, 1, 0x00C000);
      else if (c1 == 43) box(x, y, 2, 0xFFA000);
      else if (c1 == 44) box(x, y, 2, 0x4040FF);
      else if ((c1 >= 52 && c1 <= 56)) box(x, y, 2, 0xD0A000);
      else if (c1 >= 23 && c1 <= 72) box(x, y, 2, BlockingStatic(c1) ? 0x704010 : 0x909090);
      else if (c1 >= 90 && c1 <= 97) box(x, y, 3, 0x2060FF);
      else if (c1 == 99) box(x, y, 1, 0x00FFFF);
      else if (c1 == 160 || c1 == 178 || c1 == 179 || c1 == 196 || c1 == 197 || c1 == 214 || c1 == 215) box(x, y, 0, 0xB00000);
      else if (c1 >= 108) box(x, y, 2, 0xE00000);
    }
  return img;
}

void WriteLevelOverviews(const std::string &dir, const std::vector<std::optional<LevelPlanes>> &levels) {
  const std::string out = dir + "/overview";
  // The result is ignored because the folder may already exist; if it could not be made, the first
  // picture's write fails and throws.
  mkdir(out.c_str(), 0777);
  for (size_t m = 0; m < levels.size(); m++) {
    if (!levels[m]) continue;
    char name[32];
    std::snprintf(name, sizeof name, "map%02zu.png", m);
    std::string error;
    if (!WritePng(out + "/" + name, LevelOverview(*levels[m]), &error)) throw std::runtime_error(out + "/" + name + ": " + error);
  }
}

}  // namespace mkdata
