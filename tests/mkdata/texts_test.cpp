// Our help article and end texts: every page lays out with the game's own page layout, in the
// set's font and pictures, no page runs past its 15th row (text there would be lost), and every
// picture stands inside the page frame.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "mkdata/fixtures.h"
#include "mkdata/texts.h"
#include "frame/startup.h"
#include "text/text_pages.h"
#include "video/screen_capture.h"
#include "video/drawing_support.h"

namespace {

class ShippedTexts : public drawing_test::VideoTest {};

TEST_F(ShippedTexts, EveryPageFitsItsFifteenRows) {
  US_SetPrintRoutines(nullptr, nullptr);
  numEpisodesMissing = 0;  // the full set's graphics header
  mkdata::TempDir dir;
  mkdata::DataSetFixture data(mkdata::DataSet::bk6);
  data.WriteTo(dir.path());
  mkdata::ScopedChdir there(dir.path());
  OpenMode(320, 200);
  CAL_SetupGrFile();
  CA_CacheGrChunk(STARTFONT);
  fontnumber = 0;
  std::vector<std::string> names = {"HELPART.bk6"};
  for (int e = 1; e <= 6; e++) names.push_back("ENDART" + std::to_string(e) + ".bk6");
  for (const std::string &name : names) {
    SCOPED_TRACE(name);
    const mkdata::Bytes bytes = mkdata::ReadFileBytes(dir.file(name));
    const std::string article(bytes.begin(), bytes.end());
    EXPECT_EQ(article, name[0] == 'H' ? mkdata::HelpArticle() : mkdata::EndArticle(name[6] - '1'));
    // Plain ASCII only: the fonts hold no other characters.
    for (unsigned char c : article) EXPECT_TRUE(c == '\n' || (c >= 32 && c < 127)) << static_cast<int>(c);
    // Every picture of the set's own sizes stands inside the page frame (x 16 .. 304, y 16 ..
    // 176, where the bottom border begins).
    for (size_t at = article.find("^G"); at != std::string::npos; at = article.find("^G", at + 2)) {
      size_t p = at + 2;
      int values[3] = {0, 0, 0};
      for (int &v : values) {
        while (p < article.size() && !std::isdigit(static_cast<unsigned char>(article[p]))) p++;
        while (p < article.size() && std::isdigit(static_cast<unsigned char>(article[p]))) v = v * 10 + (article[p++] - '0');
      }
      const int y = values[0], x = values[1] & ~7, chunk = values[2];
      SCOPED_TRACE("picture " + std::to_string(chunk) + " at " + std::to_string(x) + "," + std::to_string(y));
      ASSERT_GE(chunk, 3);
      ASSERT_LT(chunk, 3 + NUMPICS);
      const pictabletype size = pictable[chunk - 3];
      EXPECT_GT(size.width, 0);
      EXPECT_GE(x, 16);
      EXPECT_GE(y, 16);
      EXPECT_LE(x + size.width, 304);
      EXPECT_LE(y + size.height, 176);
    }
    try {
      BeginArticle(article.c_str(), name.c_str());
      CacheLayoutGraphics();
      EXPECT_GE(numpages, 2);
      for (int page = 1; page <= numpages; page++) {
        PageLayout(true);
        EXPECT_LT(rowon, 15) << "page " << page << " runs past its last row";
        // For a look at the pages: TARNVALE_TEXT_PAGES=DIR saves each one as a BMP there.
        if (const char *out = std::getenv("TARNVALE_TEXT_PAGES"))
          SaveScreenBMP((std::string(out) + "/" + name + "_" + std::to_string(page) + ".bmp").c_str());
      }
    } catch (const QuitCalled &quit) {
      ADD_FAILURE() << quit.message;
    }
  }
}

}  // namespace
