// The page file and the cache started on a data set in the current directory, the way start-up does,
// for the tests that read a built data set back through the program's readers. Header only.
#pragma once

#include <cstring>

#include "data/cache.h"
#include "data/page_file.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "mkdata/fixtures.h"

namespace mkdatatest {

using mkdata::DataSet;
using mkdata::EpisodeCount;
using mkdata::Extension;

// Starts the page file and the cache on the set `set` in the current directory (damaged data throws
// through the quit handler) and shuts them down again when it goes.
class ReadersOn {
 public:
  explicit ReadersOn(DataSet set) {
    old_ = SetQuitHandler(QuitThrowingHandler);
    std::strcpy(extension, Extension(set));
    std::strcpy(graphext, Extension(set));
    std::strcpy(audioext, Extension(set));
    numEpisodesMissing = 6 - EpisodeCount(set);
    param_ignorenumchunks = false;
    PM_Startup();
    CA_Startup();
  }
  ~ReadersOn() {
    CA_Shutdown();
    PM_Shutdown();
    SetQuitHandler(old_);
  }
  ReadersOn(const ReadersOn &) = delete;
  ReadersOn &operator=(const ReadersOn &) = delete;

 private:
  QuitHandler old_;
};

}  // namespace mkdatatest
