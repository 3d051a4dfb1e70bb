// Music and effect volumes (see volumes.h): the synthesizer register write hook, the mixer's channel
// volume, the keys and the note.
#include "extras/volumes.h"

#include <SDL/SDL_mixer.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/graphics_file.h"
#include "extras/present.h"
#include "extras/settings.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "sound/opl/opl_synth.h"
#include "video/display.h"
#include "video/drawing.h"
#include "video/fonts.h"
#include "world/view_geometry.h"

static const int EFFECTCHANNEL = 0;  // the synthesizer channel of the sound effects
static const int NUMCHANNELS = 9;
static const int MAXVOLUME = 100;
static const int VOLUMESTEP = 10;

// The registers as the game wrote them (what the volume is applied to), and the write the hook passes on.
static uint8_t written[256];
static void (*passwrite)(int chip, int reg, int value);
static bool hookinstalled;

// The note: its text and the clock tick it was shown at.
static char notetext[40];
static uint32_t noteshown;
static bool noteup;
static bool notewaiting;    // a new note not on the display yet: no whole present since the key
static bool notedisplayed;  // the last whole present drew the note

int VolumeAttenuationSteps(int volume)
{
    if (volume >= MAXVOLUME)
        return 0;
    if (volume <= 0)
        return 63;
    const long steps = std::lround(-20.0 * std::log10(volume / 100.0) / 0.75);
    return steps > 63 ? 63 : static_cast<int>(steps);
}

static int ChannelVolume(int channel)
{
    // Called on the audio thread (inside the register write hook): the values are atomic.
    return (channel == EFFECTCHANNEL ? settings::effects_volume : settings::music_volume).Value();
}

// The channel of operator register offset `slot` (0 ... 0x15) and whether it is the carrier; false
// for the offsets that name no operator.
static bool OperatorChannel(int slot, int *channel, bool *carrier)
{
    const int group = slot / 8, within = slot % 8;
    if (slot < 0 || slot > 0x15 || within >= 6)
        return false;
    *channel = group * 3 + within % 3;
    *carrier = within >= 3;
    return true;
}

// The channel of a heard operator's register (`base` 0x40 levels, 0x80 sustain and release), or -1.
static int HeardChannel(int reg, int base)
{
    int channel;
    bool carrier;
    // The carrier is heard; so is the modulator of a channel in additive connection.
    if (reg < base || reg > base + 0x15 || !OperatorChannel(reg - base, &channel, &carrier) ||
        !(carrier || (written[0xC0 + channel] & 1)))
        return -1;
    return channel;
}

int VolumeRegisterValue(int reg, int value)
{
    int channel = HeardChannel(reg, 0x40);
    if (channel >= 0)
    {
        int level = (value & 0x3F) + VolumeAttenuationSteps(ChannelVolume(channel));
        return (value & 0xC0) | (level > 63 ? 63 : level);
    }
    // Silent: the quickest release, so a note keyed off dies at once whatever its instrument.
    channel = HeardChannel(reg, 0x80);
    if (channel >= 0 && ChannelVolume(channel) <= 0)
        return value | 0x0F;
    if (reg >= 0xB0 && reg <= 0xB8 && ChannelVolume(reg - 0xB0) <= 0)
        return value & ~0x20;  // silent: the note is keyed off
    return value;
}

static void VolumeWrite(int chip, int reg, int value)
{
    if (reg < 0 || reg > 0xFF)
        return passwrite(chip, reg, value);
    written[reg] = static_cast<uint8_t>(value);
    passwrite(chip, reg, VolumeRegisterValue(reg, value));
    if (reg >= 0xC0 && reg <= 0xC8)
    {
        // The connection decides whether the modulator is heard: its level is given again.
        const int channel = reg - 0xC0;
        const int modulator = channel % 3 + 8 * (channel / 3);
        for (int base : {0x40, 0x80})
            passwrite(chip, base + modulator, VolumeRegisterValue(base + modulator, written[base + modulator]));
    }
}

void VolumesApply()
{
    // The mixer's callback calls oplsynth.write on the audio thread: the hook is put in, and the
    // levels given again, under the audio lock, so no write of the callback is half-hooked.
    SDL_LockAudio();
    if (!hookinstalled)
    {
        // The registers written before the hook are those of the reset chip (all zero).
        std::memset(written, 0, sizeof written);
        passwrite = oplsynth.write;
        oplsynth.write = VolumeWrite;
        hookinstalled = true;
    }
    for (int reg = 0x40; reg <= 0x55; reg++)
        passwrite(0, reg, VolumeRegisterValue(reg, written[reg]));
    for (int reg = 0x80; reg <= 0x95; reg++)
        passwrite(0, reg, VolumeRegisterValue(reg, written[reg]));
    for (int reg = 0xB0; reg <= 0xB8; reg++)
        passwrite(0, reg, VolumeRegisterValue(reg, written[reg]));
    SDL_UnlockAudio();
    // GUARD: the mixer's channel table is gone while no audio device is open (none found, or after
    // shut-down); its volume call would then read freed channels.
    if (Mix_QuerySpec(nullptr, nullptr, nullptr))
        Mix_Volume(-1, settings::effects_volume.Value() * MIX_MAX_VOLUME / MAXVOLUME);
}

void VolumesStartup()
{
    if (settings::volume_keys.Value() || settings::music_volume.Value() < MAXVOLUME ||
        settings::effects_volume.Value() < MAXVOLUME)
        VolumesApply();
}

// The key of each volumekey_t (SDLK_UNKNOWN for none), in the order of the enumeration.
static const SDLKey volumekeysyms[NUMVOLUMEKEYS] = {
    SDLK_UNKNOWN,       // vk_none
    SDLK_MINUS,         // vk_minus
    SDLK_EQUALS,        // vk_equals
    SDLK_LEFTBRACKET,   // vk_leftbracket
    SDLK_RIGHTBRACKET,  // vk_rightbracket
    SDLK_SEMICOLON,     // vk_semicolon
    SDLK_QUOTE,         // vk_quote
    SDLK_COMMA,         // vk_comma
    SDLK_PERIOD,        // vk_period
    SDLK_SLASH,         // vk_slash
    SDLK_BACKSLASH,     // vk_backslash
    SDLK_BACKQUOTE,     // vk_backquote
};

SDLKey VolumeKeySym(volumekey_t key)
{
    return key >= 0 && key < NUMVOLUMEKEYS ? volumekeysyms[key] : SDLK_UNKNOWN;
}

bool VolumeKeyDown(SDLKey key)
{
    if (!settings::volume_keys.Value() || key == SDLK_UNKNOWN)
        return false;
    NumberSetting setting{set_music_volume};
    int step;
    if (key == MusicVolumeDownKey || key == VolumeKeySym(settings::music_down_key.Value()))
        setting = settings::music_volume, step = -VOLUMESTEP;
    else if (key == MusicVolumeUpKey || key == VolumeKeySym(settings::music_up_key.Value()))
        setting = settings::music_volume, step = VOLUMESTEP;
    else if (key == EffectsVolumeDownKey || key == VolumeKeySym(settings::effects_down_key.Value()))
        setting = settings::effects_volume, step = -VOLUMESTEP;
    else if (key == EffectsVolumeUpKey || key == VolumeKeySym(settings::effects_up_key.Value()))
        setting = settings::effects_volume, step = VOLUMESTEP;
    else
        return false;
    setting.Change(setting.Value() + step);
    VolumesApply();
    std::snprintf(notetext, sizeof notetext, "%s hangereje: %d", setting.id == set_music_volume ? "Zene" : "Effektek",
                  setting.Value());
    noteshown = GetTimeCount();
    noteup = true;
    // Only marked: the next whole present draws it. A present from here (inside an event poll) would
    // show the whole buffer in the middle of a fizzle fade, or take the view's frame from the automap.
    notewaiting = true;
    return true;
}

inputverdict_t VolumeKeysFilter(SDL_Event *event, const inputfiltercontext_t &context)
{
    (void)context;
    return event->type == SDL_KEYDOWN && VolumeKeyDown(event->key.keysym.sym) ? iv_consume : iv_pass;
}

bool VolumeNoteDue()
{
    if (noteup && GetTimeCount() - noteshown >= VolumeNoteTics)
        noteup = false;
    notewaiting = false;
    notedisplayed = noteup;
    return noteup;
}

void VolumeNoteWhileWaiting()
{
    // A wait for input shows what stands on the screen and presents nothing more: a new note, or the
    // end of one the display shows, is presented here.
    const uint32_t now = GetTimeCount();
    const bool ended = notedisplayed && now - noteshown >= VolumeNoteTics;
    if ((notewaiting || ended) && screen && screenBuffer && now - PresentLastTime() >= VolumeNoteIdleTics)
        VH_UpdateScreen();
}

void VolumeNoteDraw(SDL_Surface *frame)
{
    // GUARD: font 0 stays cached from start-up; without it (no font in the data) no note is drawn.
    if (!frame || !grsegs[STARTFONT] || scaleFactor == 0)
        return;
    const int savedfont = fontnumber, savedx = px, savedy = py;
    const uint8_t savedcolour = fontcolor;
    fontnumber = 0;
    uint16_t width, height;
    VW_MeasurePropString(notetext, &width, &height);
    const int scale = static_cast<int>(scaleFactor);
    const int x = static_cast<int>(viewscreenx) / scale + 4, y = static_cast<int>(viewscreeny) / scale + 2;
    // Drawn in units of `scale` pixels from the frame's corner: the view's place (centred, so past 320
    // units on a screen wider than 320 × scale) and the frame's own size decide whether it fits.
    if ((x + width + 2) * scale <= frame->w && (y + height + 2) * scale <= frame->h)
    {
        VWB_Bar(x - 2, y, width + 4, height + 2, 0);
        fontcolor = 15;
        px = x;
        py = y + 1;
        VWB_DrawPropString(notetext);
    }
    fontnumber = savedfont;
    fontcolor = savedcolour;
    px = savedx;
    py = savedy;
}

void VolumesReset()
{
    SDL_LockAudio();
    if (hookinstalled && oplsynth.write == VolumeWrite)
        oplsynth.write = passwrite;
    hookinstalled = false;
    SDL_UnlockAudio();
    noteup = notewaiting = notedisplayed = false;
}
