// Freedoom's music in our format: Standard MIDI Files rendered by our own renderer into
// synthesizer register writes at 700 ticks a second on channels 1..8 (channel 0 belongs to
// the sound effects), with the GENMIDI instrument bank; and the music chunk layout.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "mkdata/encoders.h"

namespace mkdata {
namespace freedoom {

// One channel event of a MIDI file at a time in seconds (tracks merged, tempo map applied).
struct MidiEvent {
  double seconds = 0;
  uint8_t status = 0;  // 0x80..0xEF (channel events only)
  uint8_t data1 = 0, data2 = 0;
};
// Parses a Standard MIDI File (format 0 or 1, PPQN division). Throws std::runtime_error
// naming `what` on a damaged file. `end_seconds` gets the time of the last event of any kind.
std::vector<MidiEvent> ParseMidiFile(const Bytes &smf, const std::string &what, double *end_seconds);

// One GENMIDI instrument: flags (1 fixed pitch, 4 double voice), fixed note, and its first
// voice (the only one used: 8 voices are scarce).
struct GenmidiOperator {
  uint8_t characteristic, attack, sustain, wave, ksl, level;  // regs 0x20, 0x60, 0x80, 0xE0, 0x40
};
struct GenmidiInstrument {
  uint16_t flags = 0;
  uint8_t fixed_note = 0;
  GenmidiOperator modulator{}, carrier{};
  uint8_t feedback = 0;  // reg 0xC0 value: feedback << 1 | connection
  int16_t note_offset = 0;
};
// The 175 instruments of a GENMIDI lump ("#OPL_II#"): 0..127 programs, 128..174 percussion
// for notes 35..81. Throws on a damaged lump.
std::vector<GenmidiInstrument> ParseGenmidi(const Bytes &lump);

// What the renderer met, for the conversion's report and the tests.
struct RenderStats {
  int notes = 0;          // note-ons played
  int stolen = 0;         // note-ons that found every voice busy
  uint32_t end_tick = 0;  // tick of the final writes
};
// Renders the events into register writes. Only channels 1..8 are written; the rhythm
// register 0xBD only ever gets 0. The list starts with 0xBD <- 0 and ends with key-offs and
// one 0xBD <- 0 at the end time (the player loops right after the last command).
std::vector<MusicCommand> RenderMusic(const std::vector<MidiEvent> &events, double end_seconds,
                                      const std::vector<GenmidiInstrument> &bank, RenderStats *stats = nullptr);
// The music chunk: u16 byte length + commands; over 65532 bytes, no length word and a first
// command (0, 0, 0) so the first word reads 0 and the chunk size gives the length.
Bytes MusicChunk(const std::vector<MusicCommand> &commands);
// The frequency number (0..1023) and block of a frequency in Hz.
void FrequencyNumber(double hz, int *fnum, int *block);

}  // namespace freedoom
}  // namespace mkdata
