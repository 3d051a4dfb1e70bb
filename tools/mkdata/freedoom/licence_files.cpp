// Finding and reading the licence files of a Freedoom directory (see licence_files.h).
#include "mkdata/freedoom/licence_files.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

namespace mkdata {
namespace freedoom {

const char *const kSystemFreedoomDocDir = "/usr/share/doc/freedoom";

// GUARD: a damaged or hostile .gz file could inflate without end; no licence file comes near this.
static constexpr size_t kMaxDecompressedBytes = 16u << 20;

static bool IsFile(const std::string &path) {
  // stat follows symbolic links, so a link to a regular file counts, while a folder of the same
  // name does not.
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

static bool EndsWith(const std::string &s, const std::string &tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<std::string> LicencePlaces(const std::string &dir, const std::string &system_doc_dir) {
  std::vector<std::string> places;
  for (const std::string &p : {dir, dir + "/../../doc/freedoom", system_doc_dir}) {
    // An empty entry would otherwise be searched as the root folder, because FirstFile puts "/"
    // before the name.
    if (p.empty()) continue;
    // Resolved as the file system resolves "..", so the package's folder and the system's are
    // recognised as one when the WADs are the installed ones.
    std::error_code ec;
    // weakly_canonical accepts a path whose last parts do not exist, so a missing folder still
    // gets a readable name for the error message.
    std::string place = std::filesystem::weakly_canonical(p, ec).string();
    if (ec || place.empty()) place = std::filesystem::path(p).lexically_normal().string();
    while (place.size() > 1 && place.back() == '/') place.pop_back();
    // A linear search keeps the order of first appearance, which is the search priority; sorting
    // to drop repeats would lose it.
    if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(place);
  }
  return places;
}

Bytes ReadPossiblyCompressed(const std::string &path) {
  if (!EndsWith(path, ".gz")) return ReadFileBytes(path);
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) throw std::runtime_error("cannot open " + path);
  Bytes out;
  uint8_t chunk[16384];
  for (;;) {
    // A negative count is a read or data error, zero is the end of the data, and a positive count
    // may be less than the chunk.
    const int n = gzread(f, chunk, sizeof chunk);
    if (n < 0) {
      gzclose(f);
      throw std::runtime_error(path + " is damaged (not a readable gzip file)");
    }
    // gzread copies a file that is not gzip data unchanged; a .gz name promises compression.
    if (n > 0 && out.empty() && gzdirect(f)) {
      gzclose(f);
      throw std::runtime_error(path + " is damaged (not a readable gzip file)");
    }
    if (n == 0) break;
    out.insert(out.end(), chunk, chunk + n);
    // Checked after each chunk, so memory goes past the limit by at most one 16384-byte chunk
    // before the throw.
    if (out.size() > kMaxDecompressedBytes) {
      gzclose(f);
      throw std::runtime_error(path + " is too large once decompressed");
    }
  }
  // gzread ends quietly at a truncated member; gzclose reports it.
  if (gzclose(f) != Z_OK) throw std::runtime_error(path + " is damaged (truncated gzip file)");
  return out;
}

std::string VersionFromChangelog(const std::string &changelog) {
  const std::string line = changelog.substr(0, changelog.find('\n'));
  const size_t open = line.find(" (");
  // The search for ")" starts at the bracket found, so one earlier in the line is not taken for
  // the end.
  const size_t close = line.find(')', open == std::string::npos ? 0 : open);
  if (open == 0 || open == std::string::npos || close == std::string::npos) return "";
  for (size_t i = 0; i < open; i++)
    if (std::isspace(static_cast<unsigned char>(line[i]))) return "";
  std::string version = line.substr(open + 2, close - open - 2);
  // The epoch goes first, then the revision: "2:1.4+ds-3" becomes "1.4+ds-3" and then "1.4+ds".
  const size_t epoch = version.find(':');
  if (epoch != std::string::npos) version.erase(0, epoch + 1);
  const size_t revision = version.rfind('-');
  if (revision != std::string::npos) version.erase(revision);
  for (char c : version)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '+' && c != '~') return "";
  return version;
}

static std::string Trimmed(const Bytes &b) {
  std::string s(b.begin(), b.end());
  // Without a newline find gives npos and the whole text is kept. The loop below also removes the
  // carriage return of a CRLF file.
  s = s.substr(0, s.find('\n'));
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  return s;
}

// The first of `names` that exists in the first place holding one, or "".
static std::string FirstFile(const std::vector<std::string> &places, const std::vector<std::string> &names) {
  // Places are the outer loop, so a CREDITS.gz in an earlier place wins over a plain CREDITS in a
  // later one.
  for (const std::string &place : places)
    for (const std::string &name : names)
      if (IsFile(place + "/" + name)) return place + "/" + name;
  return "";
}

FreedoomLicenceFiles FindLicenceFiles(const std::string &dir, const std::string &system_doc_dir) {
  const std::vector<std::string> places = LicencePlaces(dir, system_doc_dir);
  FreedoomLicenceFiles found;
  found.copyright = FirstFile(places, {"copyright"});
  found.credits = FirstFile(places, {"CREDITS", "CREDITS.gz"});
  // Both files are checked before throwing, so one message can name everything that is missing.
  if (found.copyright.empty() || found.credits.empty()) {
    std::string looked;
    for (const std::string &p : places) looked += (looked.empty() ? "" : ", ") + p;
    std::string missing;
    if (found.copyright.empty()) missing = "copyright";
    if (found.credits.empty()) missing += std::string(missing.empty() ? "" : " and ") + "CREDITS (or CREDITS.gz)";
    throw std::runtime_error("the Freedoom licence files are incomplete: " + missing + " not found in any of " + looked);
  }
  found.version = "(version unknown)";
  const std::string version_file = FirstFile(places, {"VERSION"});
  std::string version = version_file.empty() ? "" : Trimmed(ReadFileBytes(version_file));
  // A VERSION file whose first line is blank counts as no answer and leads on to the changelog.
  if (version.empty()) {
    const std::string changelog = FirstFile(places, {"changelog.Debian.gz", "changelog.gz"});
    if (!changelog.empty()) {
      const Bytes text = ReadPossiblyCompressed(changelog);
      version = VersionFromChangelog(std::string(text.begin(), text.end()));
    }
  }
  if (!version.empty()) found.version = version;
  return found;
}

}  // namespace freedoom
}  // namespace mkdata
