// The YM3812 interface over the adplug library's Nuked OPL3 emulator class, which starts in OPL2
// compatible mode. This is the only file that knows the emulator.
#include "sound/opl/opl_synth.h"

#include <adplug/nemuopl.h>

#include <cmath>
#include <new>

// The sound card's output was AC-coupled: the chip's half-wave and pulse waveforms carry a
// constant offset that never reached the speaker. A one-pole high-pass at about 16 Hz removes it
// here, in fixed point so that every run renders the same samples. `dcpole` is the pole in Q16.
struct OplChip
{
    CNemuopl emulator;
    int32_t dcpole = 0;
    int32_t dclastin = 0;
    int64_t dclastout = 0;  // Q16

    explicit OplChip(int rate) : emulator(rate)
    {
        emulator.init();
        dcpole = static_cast<int32_t>(std::lround(65536.0 * (1.0 - 2.0 * M_PI * 16.0 / rate)));
        if (dcpole < 0)
            dcpole = 0;
    }
};

OplChip *OplChipCreate(int rate)
{
    if (rate <= 0)
        return nullptr;
    return new (std::nothrow) OplChip(rate);
}

void OplChipDestroy(OplChip *chip)
{
    delete chip;
}

void OplChipWrite(OplChip *chip, int reg, int value)
{
    // Registers are written directly; the emulator's write takes the full register number
    // (0x000 ... 0x0FF is the first register bank, the OPL2's only one).
    chip->emulator.write(reg & 0xFF, value & 0xFF);
}

void OplChipRender(OplChip *chip, int16_t *buffer, int frames)
{
    if (frames <= 0)
        return;
    // The emulator computes its left and right outputs at different points of the chip's cycle, so
    // even a mono OPL2 voice differs slightly between them; both sides get their average.
    // It renders in place, interleaved stereo, so nothing is allocated here.
    chip->emulator.update(reinterpret_cast<short *>(buffer), frames);
    for (int i = 0; i < frames; i++) {
        const int32_t mixed = (static_cast<int32_t>(buffer[2 * i]) + buffer[2 * i + 1]) / 2;
        chip->dclastout = static_cast<int64_t>(mixed - chip->dclastin) * 65536 + chip->dclastout * chip->dcpole / 65536;
        chip->dclastin = mixed;
        int64_t out = chip->dclastout / 65536;
        out = out < -32768 ? -32768 : out > 32767 ? 32767 : out;
        buffer[2 * i] = static_cast<int16_t>(out);
        buffer[2 * i + 1] = static_cast<int16_t>(out);
    }
}

// The game's one chip, behind the three calls.
static OplChip *emulator = nullptr;

int YM3812Init(int chips, int clock, int rate)
{
    (void)clock;  // the emulator derives its timing from the OPL's own 49716 Hz cycle
    if (chips != 1 || rate <= 0)
        return -1;
    OplChipDestroy(emulator);
    emulator = OplChipCreate(rate);
    return emulator ? 0 : -1;
}

void YM3812Shutdown()
{
    OplChipDestroy(emulator);
    emulator = nullptr;
}

void YM3812Write(int chip, int reg, int value)
{
    if (!emulator || chip != 0)
        return;
    OplChipWrite(emulator, reg, value);
}

void YM3812UpdateOne(int chip, int16_t *buffer, int frames)
{
    if (frames <= 0)
        return;
    if (!emulator || chip != 0) {
        for (int i = 0; i < 2 * frames; i++)
            buffer[i] = 0;
        return;
    }
    OplChipRender(emulator, buffer, frames);
}

const OplSynthCalls oplsynth_emulator = {YM3812Init, YM3812Write, YM3812UpdateOne};

OplSynthCalls oplsynth = oplsynth_emulator;
