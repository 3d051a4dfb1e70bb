// Seed inputs for the fuzz targets (fuzz/*.cpp): valid files of every kind from the three data sets,
// written as the targets take their inputs, so a fuzzing run starts from files that pass every check
// and explores from there instead of from empty inputs.
#pragma once

#include <string>
#include <vector>

#include "mkdata/encoders.h"

namespace mkdata {

// The fuzz targets' raw form of several files (fuzz/fuzz_support.h): a first byte `mode` (even),
// then the files one after the other, each but the last after its length in 4 bytes, least
// significant first.
Bytes RawFilesInput(uint8_t mode, const std::vector<Bytes> &files);

// Writes into `directory` one folder per fuzz target (audio_file, config_file, demo, expansions,
// graphics_file, level_text, map_file, page_file, saved_game, text_pages), each holding its seed inputs, and
// returns the number of inputs written. Existing files of the same names are replaced.
int WriteFuzzCorpus(const std::string &directory);

}  // namespace mkdata
