// Where the licence files of a Freedoom directory are: beside the WADs (a copy made by hand or by
// the launcher), in the package's own documentation folder two levels up from the WADs
// (share/games/doom -> share/doc/freedoom, also when the package is unpacked somewhere else), or
// in the system's documentation folder. CREDITS may be compressed (CREDITS.gz), as the package
// ships it; the version comes from a VERSION file or the package's changelog.
#pragma once

#include <string>
#include <vector>

#include "mkdata/fixtures.h"

namespace mkdata {
namespace freedoom {

// The documentation folder of an installed freedoom package.
extern const char *const kSystemFreedoomDocDir;

// The licence files found for a Freedoom directory.
struct FreedoomLicenceFiles {
  std::string copyright;  // path of the copyright file
  std::string credits;    // path of CREDITS or CREDITS.gz
  std::string version;    // "0.12.1", or "(version unknown)" when nothing names it
};

// The places searched, in order, without repeats: `dir`, `dir`/../../doc/freedoom, `system_doc_dir`.
std::vector<std::string> LicencePlaces(const std::string &dir, const std::string &system_doc_dir);

// Finds the copyright file and CREDITS (plain first, then .gz) in the first place holding each,
// and the version (VERSION in any place, else the first line of changelog.Debian.gz or
// changelog.gz there). Throws std::runtime_error naming every place looked in for a missing file.
FreedoomLicenceFiles FindLicenceFiles(const std::string &dir, const std::string &system_doc_dir = kSystemFreedoomDocDir);

// The bytes of `path`, decompressed when its name ends in ".gz" (at most 16 MiB after
// decompression). Throws std::runtime_error naming the file when it is unreadable or damaged.
Bytes ReadPossiblyCompressed(const std::string &path);

// The upstream version in the first line of a Debian changelog ("name (1:0.12.1-2) suite; ..."
// gives "0.12.1"), or "" when the line is not of that form.
std::string VersionFromChangelog(const std::string &changelog);

}  // namespace freedoom
}  // namespace mkdata
