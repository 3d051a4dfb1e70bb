// A started sound manager on the dummy audio driver over a small page file of digitized sounds
// built in the test, with the mixer paused so channels stay busy until the test stops them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "mkdata/fixtures.h"

namespace soundtest {

// Digitized sound i of the page file is `lengths[i]` bytes; sample k of sound i is
// SampleByte(i, k).
uint8_t SampleByte(int sound, int k);

class StartedSoundManager {
 public:
    // `digitizedCount` sounds of `length` bytes each (sound 0 longer, to span several pages).
    explicit StartedSoundManager(int digitizedCount = 46, int rate = 22050);
    ~StartedSoundManager();
    StartedSoundManager(const StartedSoundManager &) = delete;
    StartedSoundManager &operator=(const StartedSoundManager &) = delete;

    // Puts an AdLib effect chunk for sound `sound` into the effect set (freed by the destructor).
    void SetAdLibEffect(int sound, uint16_t priority, const std::vector<uint8_t> &notes);

 private:
    mkdata::TempDir dir_;
    std::unique_ptr<mkdata::ScopedChdir> here_;
    std::vector<int> effects_;
};

}  // namespace soundtest
