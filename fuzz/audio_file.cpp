// Fuzz target: the audio header, raw chunks, AdLib effect records and the effect-set swaps.
#include "fuzz_support.h"

#include "sound/sound_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzdata::Initialise();
    // Static, so the baseline is built on the first input and reused by later ones in the same
    // process.
    static const fuzzdata::Files baseline = fuzzdata::AudioBaseline();
    fuzzdata::WriteAll(fuzzdata::FromInput(data, size, baseline));
    fuzzdata::Survive([] {
        CAL_SetupAudioFile();
        for (SDMode mode : {sfx_AdLib, sfx_PC, sfx_Off})
        {
            SoundMode = mode;
            CA_LoadAllSounds();
        }
        for (int s = 0; s < NUMSOUNDS; s++)
        {
            const AdLibSound *sound = (const AdLibSound *)audiosegs[STARTADLIBSOUNDS + s];
            // The length comes from the loaded record itself, so touching that many bytes tests it
            // against the memory really held; an empty slot has no record to read.
            if (sound)
                fuzzdata::Touch(sound->data, sound->length);
        }
        for (int chunk = 0; chunk < NUMSNDCHUNKS; chunk++)
        {
            int bytes = CA_CacheAudioChunk(chunk);
            fuzzdata::Touch(audiosegs[chunk], (size_t)bytes);
        }
    });
    // The mode and the open audio file are global and outlive this call, so both are reset here,
    // outside the callback, before the next input.
    SoundMode = sfx_Off;
    CAL_ShutdownAudioFile();
    return 0;
}
