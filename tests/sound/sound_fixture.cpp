/*
 * Writes a page file of computed samples to a temporary directory, enters that directory and
 * starts the page manager and then the sound manager on it. AdLib effects can then be swapped in
 * one chunk at a time. The destructor shuts down sound before pages, resets the global modes and
 * frees the swapped chunks.
 */
#include "sound_fixture.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <cstring>

#include "data/audio_file.h"
#include "data/page_file.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "sound/digitized_sound.h"
#include "sound/sound_manager.h"

namespace soundtest {

// The sum wraps at 256: sound 1, sample 8 gives 37 + 104 + 1 = 142. The shifted term makes the
// pattern repeat after 2048 samples instead of 256.
uint8_t SampleByte(int sound, int k) { return static_cast<uint8_t>(sound * 37 + k * 13 + (k >> 3)); }

StartedSoundManager::StartedSoundManager(int digitizedCount, int rate) {
    mkdata::PageFileContent page;
    page.sprite_start = 1;
    page.sound_start = 1;
    page.pages.push_back(mkdata::Bytes(4096, 1));  // one wall page
    std::vector<std::pair<uint16_t, uint32_t>> info;
    for (int s = 0; s < digitizedCount; s++) {
        // Sound 0 fills three pages (4096 + 4096 + 808 bytes).
        const int length = s == 0 ? 9000 : 700 + 10 * s;
        // Start pages count from sound_start and must be read before the samples are added: sound
        // 0 gets 0, sound 1 gets 3.
        info.push_back({static_cast<uint16_t>(page.pages.size() - 1), static_cast<uint32_t>(length)});
        mkdata::Bytes samples(static_cast<size_t>(length));
        for (int k = 0; k < length; k++)
            samples[static_cast<size_t>(k)] = SampleByte(s, k);
        for (int at = 0; at < length; at += 4096)
            page.pages.push_back(mkdata::Bytes(samples.begin() + at, samples.begin() + std::min(length, at + 4096)));
    }
    page.pages.push_back(mkdata::EncodeSoundInfo(info));
    mkdata::WriteFileBytes(dir_.file("vswap.bk6"), mkdata::EncodePageFile(page));
    here_ = std::make_unique<mkdata::ScopedChdir>(dir_.path());

    std::strcpy(extension, "bk6");
    PM_Startup();
    param_samplerate = rate;
    SD_Startup();
    // The mixer's thread stops here: channels keep playing until the test ends them, and the
    // music hook runs only when the test calls it.
    SDL_PauseAudio(1);
    InitDigiMap();
}

void StartedSoundManager::SetAdLibEffect(int sound, uint16_t priority, const std::vector<uint8_t> &notes) {
    const int chunk = STARTADLIBSOUNDS + sound;
    std::free(audiosegs[chunk]);
    // Zeroed, so bytes 16 to 21 stay 0; the notes follow the 23-byte header.
    uint8_t *record = static_cast<uint8_t *>(std::calloc(23 + notes.size(), 1));
    const uint32_t length = static_cast<uint32_t>(notes.size());
    std::memcpy(record, &length, 4);
    record[4] = static_cast<uint8_t>(priority);
    record[5] = static_cast<uint8_t>(priority >> 8);
    for (int i = 0; i < 10; i++)
        record[6 + i] = static_cast<uint8_t>(0x21 + i);
    record[22] = 4;
    if (!notes.empty())
        std::memcpy(record + 23, notes.data(), notes.size());
    audiosegs[chunk] = record;
    effects_.push_back(chunk);
}

StartedSoundManager::~StartedSoundManager() {
    SD_Shutdown();
    SD_SetDigiDevice(sds_Off);
    SoundMode = sfx_Off;
    MusicMode = smm_Off;
    DigiMode = sds_Off;
    AdLibPresent = SoundBlasterPresent = false;
    SoundTable = nullptr;
    // SDL_mixer counts opens, so one close may not be enough.
    while (Mix_QuerySpec(nullptr, nullptr, nullptr))
        Mix_CloseAudio();
    PM_Shutdown();
    // A chunk set twice is listed twice; the null makes its second free harmless.
    for (int chunk : effects_) {
        std::free(audiosegs[chunk]);
        audiosegs[chunk] = nullptr;
    }
    ResetParameters();
}

}  // namespace soundtest
