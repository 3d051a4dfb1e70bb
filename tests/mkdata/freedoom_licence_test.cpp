// Where the builder finds the licence files of a Freedoom directory: beside the WADs, in the
// package's documentation folder two levels up (also when the package is unpacked elsewhere), in
// the system's documentation folder; plain or compressed CREDITS; the version from VERSION or the
// package's changelog; and a message naming every place looked in when something is missing.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <stdexcept>

#include "mkdata/freedoom/convert.h"
#include "mkdata/freedoom/licence_files.h"

using namespace mkdata;
using namespace mkdata::freedoom;

namespace {

// The parent folder is made first, so a test can write straight into a place that Tree leaves
// uncreated, such as package_doc.
void WriteText(const std::string &path, const std::string &text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  WriteFileBytes(path, Bytes(text.begin(), text.end()));
}

// Writes `text` as a real gzip file. The ASSERT macros return from this function alone, so after a
// failure here the test is marked failed but its caller carries on. They also need the return type
// to stay void.
void WriteGzip(const std::string &path, const std::string &text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  gzFile f = gzopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  ASSERT_EQ(gzwrite(f, text.data(), static_cast<unsigned>(text.size())), static_cast<int>(text.size()));
  // gzclose writes out what zlib still holds and the gzip trailer, so a write error may first show
  // here.
  ASSERT_EQ(gzclose(f), Z_OK);
}

std::string Text(const Bytes &b) { return std::string(b.begin(), b.end()); }

// A tree like the unpacked package: root/usr/share/games/doom (the WADs' folder), its
// documentation folder root/usr/share/doc/freedoom, and a stand-in for the system's folder.
struct Tree {
  // Must stay the first member: members are initialised in the order of declaration, and the three
  // paths below are built from root.path().
  TempDir root;
  std::string wads = root.path() + "/usr/share/games/doom";
  std::string package_doc = root.path() + "/usr/share/doc/freedoom";
  std::string system_doc = root.path() + "/system/doc/freedoom";
  // The documentation folders are not created here but appear when a test writes a file into them,
  // so a search also has to cope with places that do not exist.
  Tree() { std::filesystem::create_directories(wads); }
};

}  // namespace

TEST(FreedoomLicenceFiles, EachFileIsTakenFromTheFirstPlaceHoldingItPlainBeforeCompressed) {
  // The values index `dirs` in the loop below, so the two must keep the same order.
  enum Place { kBeside, kPackage, kSystem };
  struct Case {
    const char *name;
    std::vector<std::pair<Place, const char *>> files;  // file names written into places
    Place copyright_from, credits_from;
    const char *credits_name;
  };
  const Case cases[] = {
      {"a copy beside the WADs", {{kBeside, "copyright"}, {kBeside, "CREDITS"}}, kBeside, kBeside, "CREDITS"},
      {"the package's layout", {{kPackage, "copyright"}, {kPackage, "CREDITS.gz"}}, kPackage, kPackage, "CREDITS.gz"},
      {"the system's folder", {{kSystem, "copyright"}, {kSystem, "CREDITS.gz"}}, kSystem, kSystem, "CREDITS.gz"},
      {"plain before compressed", {{kBeside, "copyright"}, {kBeside, "CREDITS.gz"}, {kBeside, "CREDITS"}}, kBeside, kBeside,
       "CREDITS"},
      {"nearer place first",
       {{kSystem, "copyright"}, {kSystem, "CREDITS"}, {kPackage, "copyright"}, {kPackage, "CREDITS.gz"}}, kPackage, kPackage,
       "CREDITS.gz"},
      {"each file on its own", {{kBeside, "copyright"}, {kSystem, "CREDITS.gz"}}, kBeside, kSystem, "CREDITS.gz"},
  };
  for (const Case &c : cases) {
    // A new tree for each case, so that files written for an earlier case cannot be found by a
    // later one.
    Tree t;
    const std::string dirs[] = {t.wads, t.package_doc, t.system_doc};
    for (const auto &f : c.files) {
      const std::string path = dirs[f.first] + "/" + f.second;
      if (std::filesystem::path(path).extension() == ".gz")
        WriteGzip(path, "credits");
      else
        WriteText(path, "text");
    }
    const FreedoomLicenceFiles found = FindLicenceFiles(t.wads, t.system_doc);
    // The finder returns resolved paths, so the expected folder is resolved too; a temporary
    // folder reached through a symbolic link would otherwise compare unequal.
    EXPECT_EQ(found.copyright, std::filesystem::weakly_canonical(dirs[c.copyright_from]).string() + "/copyright") << c.name;
    EXPECT_EQ(found.credits, std::filesystem::weakly_canonical(dirs[c.credits_from]).string() + "/" + c.credits_name)
        << c.name;
    // No case writes a VERSION file or a changelog: an unknown version is reported as this text
    // and is not an error.
    EXPECT_EQ(found.version, "(version unknown)") << c.name;
  }
}

TEST(FreedoomLicenceFiles, ThePackagesFolderIsFoundWhereverThePackageIsUnpackedAndCreditsAreDecompressed) {
  // Reached through the WADs' folder by a relative name, as `--freedoom x/usr/share/games/doom` gives it.
  Tree t;
  WriteText(t.package_doc + "/copyright", "licence");
  WriteGzip(t.package_doc + "/CREDITS.gz", "Contributors:\n  Someone\n");
  // The system folder passed below does not exist and the WADs' folder holds nothing, so both
  // files have to come from package_doc, worked out from this relative name.
  const std::string relative = std::filesystem::relative(t.wads, std::filesystem::current_path()).string();
  const FreedoomLicenceFiles found = FindLicenceFiles(relative, "/nonexistent/doc/freedoom");
  EXPECT_EQ(Text(ReadFileBytes(found.copyright)), "licence");
  EXPECT_EQ(Text(ReadPossiblyCompressed(found.credits)), "Contributors:\n  Someone\n");
}

TEST(FreedoomLicenceFiles, VersionComesFromVersionFileElseTheChangelog) {
  struct Case {
    const char *version_file;          // nullptr: none
    const char *changelog_debian_gz;   // nullptr: none
    const char *changelog_gz;          // nullptr: none
    const char *expected;
  };
  // "1:0.12.1-2+b1" loses the epoch up to the colon and the revision from the hyphen on, leaving
  // 0.12.1. "0.12;rm -rf" is not cut down to 0.12 but counts as no version, as does a VERSION file
  // holding just a newline. With both changelogs present, 0.12.1 from changelog.Debian.gz wins
  // over 0.9 from changelog.gz.
  const Case cases[] = {
      {"0.13.0\n", "freedoom (0.12.1-2) unstable; urgency=medium\n", nullptr, "0.13.0"},
      {nullptr, "freedoom (0.12.1-2) unstable; urgency=medium\n\n  * Changes.\n", nullptr, "0.12.1"},
      {nullptr, "freedoom (1:0.12.1-2+b1) unstable; urgency=low\n", nullptr, "0.12.1"},
      {nullptr, nullptr, "freedoom (0.11.3) unstable; urgency=low\n", "0.11.3"},
      {nullptr, "freedoom (0.12.1-2) unstable\n", "freedoom (0.9) unstable\n", "0.12.1"},
      {nullptr, "Version 0.12.1 released\n", nullptr, "(version unknown)"},
      {nullptr, "freedoom (0.12;rm -rf) unstable\n", nullptr, "(version unknown)"},
      {"\n", nullptr, nullptr, "(version unknown)"},
      {nullptr, nullptr, nullptr, "(version unknown)"},
  };
  for (const Case &c : cases) {
    Tree t;
    // Both licence files must be there, since FindLicenceFiles throws when one is missing and the
    // version would never be compared.
    WriteText(t.wads + "/copyright", "licence");
    WriteText(t.wads + "/CREDITS", "credits");
    if (c.version_file) WriteText(t.wads + "/VERSION", c.version_file);
    if (c.changelog_debian_gz) WriteGzip(t.package_doc + "/changelog.Debian.gz", c.changelog_debian_gz);
    if (c.changelog_gz) WriteGzip(t.package_doc + "/changelog.gz", c.changelog_gz);
    EXPECT_EQ(FindLicenceFiles(t.wads, t.system_doc).version, c.expected)
        << (c.version_file ? c.version_file : "") << (c.changelog_debian_gz ? c.changelog_debian_gz : "");
  }
}

TEST(FreedoomLicenceFiles, AMissingFileIsReportedWithEveryPlaceLookedInBeforeAnythingIsWritten) {
  Tree t;
  WriteText(t.system_doc + "/copyright", "licence");
  try {
    FindLicenceFiles(t.wads, t.system_doc);
    ADD_FAILURE() << "no CREDITS anywhere, yet no error";
  } catch (const std::runtime_error &e) {
    const std::string m = e.what();
    EXPECT_NE(m.find("CREDITS (or CREDITS.gz)"), std::string::npos) << m;
    EXPECT_EQ(m.find("copyright and"), std::string::npos) << "the copyright file was found: " << m;
    for (const std::string &place : {t.wads, t.package_doc, t.system_doc})
      EXPECT_NE(m.find(std::filesystem::weakly_canonical(place).string()), std::string::npos) << place << " in: " << m;
  }
  // The command stops before the conversion writes a single file of the set.
  TempDir out;
  // Twenty zero bytes lack a WAD's signature. The licence message expected below therefore also
  // shows that the licence files are looked for before the WAD's contents are judged.
  WriteFileBytes(t.wads + "/freedoom2.wad", Bytes(20, 0));
  // Now neither file exists in the three places, so the message has to name both.
  std::filesystem::remove(t.system_doc + "/copyright");
  try {
    WriteDataSetWithFreedoom(out.path(), {DataSet::bk1, 1, false}, t.wads, t.system_doc);
    ADD_FAILURE() << "no licence files, yet the set was written";
  } catch (const std::runtime_error &e) {
    EXPECT_NE(std::string(e.what()).find("copyright and CREDITS (or CREDITS.gz) not found in any of"), std::string::npos)
        << e.what();
  }
  EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

TEST(FreedoomLicenceFiles, PlacesAreListedOnceWhenThePackagesFolderIsTheSystemsOwn) {
  Tree t;
  // None of the documentation folders exists in this test, yet they are counted: places are listed
  // whether or not they are there.
  EXPECT_EQ(LicencePlaces(t.wads, t.package_doc).size(), 2u);
  // The same two folders spelt with trailing slashes and a ".." step: duplicates are recognised by
  // the resolved folder, not by the text of the path.
  EXPECT_EQ(LicencePlaces(t.wads + "/", t.root.path() + "/usr/share/games/../doc/freedoom/").size(), 2u);
  EXPECT_EQ(LicencePlaces(t.wads, t.system_doc).size(), 3u);
}

TEST(FreedoomLicenceFiles, DamagedCompressedFilesAreRefusedNamingTheFile) {
  TempDir dir;
  WriteGzip(dir.file("CREDITS.gz"), std::string(5000, 'x'));
  Bytes whole = ReadFileBytes(dir.file("CREDITS.gz"));
  EXPECT_EQ(Text(ReadPossiblyCompressed(dir.file("CREDITS.gz"))), std::string(5000, 'x'));
  // Half the file keeps the gzip header but loses at least the trailer with the checksum and
  // length, so the data starts well and then breaks off.
  WriteFileBytes(dir.file("short.gz"), Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)));
  // zlib's gz reading functions pass data without a gzip header through unchanged, so a reader
  // built on them has to check for this case itself.
  WriteText(dir.file("plain.gz"), "not compressed at all");
  WriteFileBytes(dir.file("empty.gz"), Bytes());
  for (const char *name : {"short.gz", "plain.gz", "missing.gz"}) {
    try {
      ReadPossiblyCompressed(dir.file(name));
      ADD_FAILURE() << name << " was accepted";
    } catch (const std::runtime_error &e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  }
  // A file of no bytes is the exception among the odd ones: it gives empty contents and no error.
  EXPECT_TRUE(ReadPossiblyCompressed(dir.file("empty.gz")).empty());
}
