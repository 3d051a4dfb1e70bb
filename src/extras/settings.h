// Our own settings, kept in tarnvale.ini in the configuration directory: the additions that go beyond
// the game as it was made (smooth motion, desktop fullscreen, mouse look, volumes, the automap, ...).
// Every setting's default keeps the game exactly as it is; the 724-byte configuration file is never
// touched by them.
//
// The file is plain text, one `key = value` a line; `#` or `;` begins a comment line; blank lines
// are allowed, and so is a UTF-8 byte-order mark at the start. A bad line (no `=`, an unknown key, a
// value out of range) is reported on standard error as "PATH:LINE: what is wrong" and that setting
// keeps what it had before the line. A key set twice takes the later value, and that is reported
// too. Writing keeps every line of the user's file that it does not set, and goes through a temporary
// file and a rename. A file that is there but cannot be read (no permission, not a plain file, a link
// to nothing) is reported and never written over in that run; only a file that does not exist is
// made afresh.
//
// Each setting is read through a typed handle in namespace `settings`, named as the file's key:
// `settings::smooth.Value()` is a bool, `settings::keys.Value()` a keylayout_t. The defaults are in
// the values from the program's first instruction (constant initialisation), so a static initialiser
// of any other file reads them; the values are atomic, so the audio thread may read the volumes while
// the main thread changes them.
#ifndef TARNVALE_EXTRAS_SETTINGS_H
#define TARNVALE_EXTRAS_SETTINGS_H

#include <atomic>
#include <string>

// The settings, in the order the file lists them (the rows of settinginfo).
enum setting_t
{
    set_smooth,
    set_max_fps,
    set_vsync,
    set_fullscreen,
    set_desktop_scale,
    set_render_threads,
    set_mouse_look,
    set_mouse_look_speed,
    set_mouse_move,
    set_keys,
    set_music_volume,
    set_effects_volume,
    set_volume_keys,
    set_automap,
    set_always_run,
    set_music_down_key,
    set_music_up_key,
    set_effects_down_key,
    set_effects_up_key,
    set_gamepad,
    set_pad_move_deadzone,
    set_pad_move_curve,
    set_pad_turn_deadzone,
    set_pad_turn_curve,
    set_pad_turn_speed,
    set_pad_axis_move_x,
    set_pad_axis_move_y,
    set_pad_axis_run,
    set_pad_axis_turn,
    set_pad_axis_fire,
    set_pad_axis_dpad_x,
    set_pad_axis_dpad_y,
    set_pad_button_use,
    set_pad_button_strafe,
    set_pad_button_previous,
    set_pad_button_next,
    set_pad_button_automap,
    set_pad_button_menu,
    set_aspect,
    set_widescreen,
    NUMSETTINGS
};

// The choices of the choice settings, in the order of their words in settinginfo.
enum fullscreen_t
{
    fs_mode,    // switch the screen to the size asked for
    fs_desktop  // keep the screen's own size, the game centred
};
enum desktopscale_t
{
    ds_multiple,  // a whole multiple of 320 x 200 or 320 x 240
    ds_any        // any size that fits, in the --resf manner
};
enum aspect_t
{
    as_off,  // each frame pixel one display pixel
    as_4_3   // frame rows shown 6/5 as tall, the pixels of a 4:3 screen
};
enum keylayout_t
{
    kl_classic,  // the game's own keys
    kl_wasd      // W/S walk, A/D strafe, E uses, the mouse turns
};

// The keys the second set of volume keys may be put on: keys that type into nothing the game reads in
// play or in the menus' selection loops (the words of settinginfo, in this order).
enum volumekey_t
{
    vk_none,
    vk_minus,
    vk_equals,
    vk_leftbracket,
    vk_rightbracket,
    vk_semicolon,
    vk_quote,
    vk_comma,
    vk_period,
    vk_slash,
    vk_backslash,
    vk_backquote,
    NUMVOLUMEKEYS
};
// The words of the volume key settings (one a volumekey_t).
#define VOLUMEKEYWORDS "none|minus|equals|leftbracket|rightbracket|semicolon|quote|comma|period|slash|backslash|backquote"

enum settingkind_t
{
    sk_onoff,   // "on" or "off"; the value is 0 or 1
    sk_number,  // a whole number from min to max
    sk_choice   // one of the words of `choices`, separated by '|'; the value is the word's index
};

struct settinginfo_t
{
    const char *key;
    settingkind_t kind;
    int min, max;         // the range of the value (sk_choice: 0 ... words - 1)
    const char *choices;  // sk_choice: the words, '|' between them; sk_number: a word that names the
                          // value `min` (null: none)
    int defaultvalue;
    const char *comment;  // written above the key when the writer adds it
};

// Every setting: its key, kind, range, default and the comment the writer puts above it.
inline constexpr settinginfo_t settinginfo[NUMSETTINGS] = {
    {"smooth", sk_onoff, 0, 1, nullptr, 0, "Draw the view between tics at the display's rate (on/off)."},  // set_smooth
    {"max_fps", sk_number, -1, 1000, "display", -1,
     "With smooth motion, frames a second at most: display (the screen's refresh rate), a number, or 0 for no cap."},  // set_max_fps
    {"vsync", sk_onoff, 0, 1, nullptr, 1, "Wait for the display's retrace where it gives one; off also drops the double-buffered screen (on/off)."},  // set_vsync
    {"fullscreen", sk_choice, 0, 1, "mode|desktop", fs_mode,
     "mode: switch the screen to the size asked for; desktop: keep the screen's own size, the game centred."},  // set_fullscreen
    {"desktop_scale", sk_choice, 0, 1, "multiple|any", ds_multiple,
     "With fullscreen = desktop: multiple (of 320x200 or 320x240) or any size that fits."},  // set_desktop_scale
    {"render_threads", sk_number, 0, 64, nullptr, 1, "Threads that draw the view (0 = chosen from the screen's size and the cores, 1 = none besides the game's own)."},  // set_render_threads
    {"mouse_look", sk_onoff, 0, 1, nullptr, 0, "Turn the view by the mouse's horizontal movement at full resolution (on/off)."},  // set_mouse_look
    {"mouse_look_speed", sk_number, 1, 100, nullptr, 20, "Mouse look sensitivity (1 ... 100)."},  // set_mouse_look_speed
    {"mouse_move", sk_onoff, 0, 1, nullptr, 1, "Vertical mouse movement walks forward and back (on/off)."},  // set_mouse_move
    {"keys", sk_choice, 0, 1, "classic|wasd", kl_classic, "classic: the game's own keys; wasd: W/S walk, A/D strafe, E uses, the mouse turns."},  // set_keys
    {"music_volume", sk_number, 0, 100, nullptr, 100, "Music volume (0 ... 100)."},  // set_music_volume
    {"effects_volume", sk_number, 0, 100, nullptr, 100, "Sound effect volume (0 ... 100)."},  // set_effects_volume
    {"volume_keys", sk_onoff, 0, 1, nullptr, 0, "The volume keys step the music and effect volumes (on/off)."},  // set_volume_keys
    {"automap", sk_onoff, 0, 1, nullptr, 0, "The automap key shows a map of what you have seen (on/off)."},  // set_automap
    {"always_run", sk_onoff, 0, 1, nullptr, 0, "Run all the time; the run key then walks (on/off)."},  // set_always_run
    {"music_down_key", sk_choice, 0, NUMVOLUMEKEYS - 1, VOLUMEKEYWORDS, vk_leftbracket,
     "With volume_keys: a second music down key for keyboards without a keypad (none, minus, equals, leftbracket, ...)."},  // set_music_down_key
    {"music_up_key", sk_choice, 0, NUMVOLUMEKEYS - 1, VOLUMEKEYWORDS, vk_rightbracket, "With volume_keys: a second music up key."},  // set_music_up_key
    {"effects_down_key", sk_choice, 0, NUMVOLUMEKEYS - 1, VOLUMEKEYWORDS, vk_minus, "With volume_keys: a second effects down key."},  // set_effects_down_key
    {"effects_up_key", sk_choice, 0, NUMVOLUMEKEYS - 1, VOLUMEKEYWORDS, vk_equals, "With volume_keys: a second effects up key."},  // set_effects_up_key
    {"gamepad", sk_onoff, 0, 1, nullptr, 0, "Play with a pad of two sticks and triggers in place of the game's joystick handling (on/off)."},  // set_gamepad
    {"pad_move_deadzone", sk_number, 0, 90, nullptr, 20, "Left stick: percent of its travel that does nothing."},  // set_pad_move_deadzone
    {"pad_move_curve", sk_number, 10, 30, nullptr, 15, "Left stick: response curve, the power of the deflection in tenths (10 = straight)."},  // set_pad_move_curve
    {"pad_turn_deadzone", sk_number, 0, 90, nullptr, 15, "Right stick: percent of its travel that does nothing."},  // set_pad_turn_deadzone
    {"pad_turn_curve", sk_number, 10, 30, nullptr, 20, "Right stick: response curve, the power of the deflection in tenths (10 = straight)."},  // set_pad_turn_curve
    {"pad_turn_speed", sk_number, 1, 100, nullptr, 50, "Right stick: turning units a tic at full deflection (20 units a degree)."},  // set_pad_turn_speed
    {"pad_axis_move_x", sk_number, 0, 15, nullptr, 0, "Pad axis that strafes (left stick across)."},  // set_pad_axis_move_x
    {"pad_axis_move_y", sk_number, 0, 15, nullptr, 1, "Pad axis that walks (left stick up and down)."},  // set_pad_axis_move_y
    {"pad_axis_run", sk_number, 0, 15, nullptr, 2, "Pad axis that runs (left trigger)."},  // set_pad_axis_run
    {"pad_axis_turn", sk_number, 0, 15, nullptr, 3, "Pad axis that turns (right stick across)."},  // set_pad_axis_turn
    {"pad_axis_fire", sk_number, 0, 15, nullptr, 5, "Pad axis that fires (right trigger)."},  // set_pad_axis_fire
    {"pad_axis_dpad_x", sk_number, 0, 15, nullptr, 6, "Pad axis of the d-pad across, for a pad that has no hat."},  // set_pad_axis_dpad_x
    {"pad_axis_dpad_y", sk_number, 0, 15, nullptr, 7, "Pad axis of the d-pad up and down, for a pad that has no hat."},  // set_pad_axis_dpad_y
    {"pad_button_use", sk_number, 0, 31, nullptr, 0, "Pad button that uses (south)."},  // set_pad_button_use
    {"pad_button_strafe", sk_number, 0, 31, nullptr, 1, "Pad button that strafes while held (east)."},  // set_pad_button_strafe
    {"pad_button_previous", sk_number, 0, 31, nullptr, 4, "Pad button for the previous weapon (left shoulder)."},  // set_pad_button_previous
    {"pad_button_next", sk_number, 0, 31, nullptr, 5, "Pad button for the next weapon (right shoulder)."},  // set_pad_button_next
    {"pad_button_automap", sk_number, 0, 31, nullptr, 6, "Pad button that shows the automap (back)."},  // set_pad_button_automap
    {"pad_button_menu", sk_number, 0, 31, nullptr, 7, "Pad button that opens the menu (start)."},  // set_pad_button_menu
    {"aspect", sk_choice, 0, 1, "off|4:3", as_off,
     "4:3: show the picture with pixels 1.2 times taller than wide, as on a 4:3 screen; off: square pixels."},  // set_aspect
    {"widescreen", sk_onoff, 0, 1, nullptr, 0,
     "On a frame wider than 8:5 (4:3 shown with aspect), the 3D view fills the width and shows more to the sides (on/off)."},  // set_widescreen
};

// max_fps's value for the word "display": the refresh rate of the screen the window is on.
inline constexpr int kMaxFpsDisplay = -1;
static_assert(settinginfo[set_max_fps].min == kMaxFpsDisplay && settinginfo[set_max_fps].defaultvalue == kMaxFpsDisplay,
              "max_fps's word is its lowest value and its default");

// The comment the first writers of the file put above max_fps, when its default was 0 (no cap): a
// "max_fps = 0" right under it was written as the default, and is read as today's default.
inline constexpr char kOldMaxFpsComment[] = "# With smooth motion, frames a second at most (0 = no cap).";

// The values in force, one a setting. Constant-initialised to the defaults (see settings.cpp); read
// through the handles below, never written but by SettingChange, the reader and SettingsReset.
struct settingvalues_t
{
    std::atomic<int> value[NUMSETTINGS];
};
extern settingvalues_t settingvalues;

// Sets a setting (clamped to its range) for the rest of the run; it is written at shut-down. The
// handles' Change calls it; code that uses a setting goes through its handle, and only a table over
// every setting (the tests) reaches a setting by index.
void SettingChange(setting_t setting, int value);

// The value of a setting by index, as the file stores it (0/1, the number, the choice's index).
int SettingValue(setting_t setting);

// A setting read as its own type: bool (on/off), int (a number) or the choice's enumeration. Value
// may be called from any thread; Change from the main thread only.
template <typename Type, settingkind_t Kind>
struct TypedSetting
{
    setting_t id;
    Type Value() const { return static_cast<Type>(settingvalues.value[id].load(std::memory_order_relaxed)); }
    void Change(Type value) const { SettingChange(id, static_cast<int>(value)); }
    constexpr Type Default() const { return static_cast<Type>(settinginfo[id].defaultvalue); }
    constexpr const char *Key() const { return settinginfo[id].key; }
};
using OnOffSetting = TypedSetting<bool, sk_onoff>;
using NumberSetting = TypedSetting<int, sk_number>;
template <typename Choice>
using ChoiceSetting = TypedSetting<Choice, sk_choice>;

namespace settings
{
inline constexpr OnOffSetting smooth{set_smooth};                      // draw between tics
inline constexpr NumberSetting max_fps{set_max_fps};                   // 0 = no cap, kMaxFpsDisplay = the display's rate
inline constexpr OnOffSetting vsync{set_vsync};                        // wait for the retrace
inline constexpr ChoiceSetting<fullscreen_t> fullscreen{set_fullscreen};
inline constexpr ChoiceSetting<desktopscale_t> desktop_scale{set_desktop_scale};
inline constexpr NumberSetting render_threads{set_render_threads};     // 0 = chosen from the screen's size
inline constexpr OnOffSetting mouse_look{set_mouse_look};
inline constexpr NumberSetting mouse_look_speed{set_mouse_look_speed}; // 1 ... 100
inline constexpr OnOffSetting mouse_move{set_mouse_move};
inline constexpr ChoiceSetting<keylayout_t> keys{set_keys};
inline constexpr NumberSetting music_volume{set_music_volume};         // 0 ... 100, read by the audio thread
inline constexpr NumberSetting effects_volume{set_effects_volume};     // 0 ... 100, read by the audio thread
inline constexpr OnOffSetting volume_keys{set_volume_keys};
inline constexpr OnOffSetting automap{set_automap};
inline constexpr OnOffSetting always_run{set_always_run};
inline constexpr ChoiceSetting<volumekey_t> music_down_key{set_music_down_key};
inline constexpr ChoiceSetting<volumekey_t> music_up_key{set_music_up_key};
inline constexpr ChoiceSetting<volumekey_t> effects_down_key{set_effects_down_key};
inline constexpr ChoiceSetting<volumekey_t> effects_up_key{set_effects_up_key};
inline constexpr OnOffSetting gamepad{set_gamepad};
inline constexpr NumberSetting pad_move_deadzone{set_pad_move_deadzone};  // percent
inline constexpr NumberSetting pad_move_curve{set_pad_move_curve};        // tenths of a power
inline constexpr NumberSetting pad_turn_deadzone{set_pad_turn_deadzone};  // percent
inline constexpr NumberSetting pad_turn_curve{set_pad_turn_curve};        // tenths of a power
inline constexpr NumberSetting pad_turn_speed{set_pad_turn_speed};        // units a tic at full deflection
inline constexpr NumberSetting pad_axis_move_x{set_pad_axis_move_x};
inline constexpr NumberSetting pad_axis_move_y{set_pad_axis_move_y};
inline constexpr NumberSetting pad_axis_run{set_pad_axis_run};
inline constexpr NumberSetting pad_axis_turn{set_pad_axis_turn};
inline constexpr NumberSetting pad_axis_fire{set_pad_axis_fire};
inline constexpr NumberSetting pad_axis_dpad_x{set_pad_axis_dpad_x};
inline constexpr NumberSetting pad_axis_dpad_y{set_pad_axis_dpad_y};
inline constexpr NumberSetting pad_button_use{set_pad_button_use};
inline constexpr NumberSetting pad_button_strafe{set_pad_button_strafe};
inline constexpr NumberSetting pad_button_previous{set_pad_button_previous};
inline constexpr NumberSetting pad_button_next{set_pad_button_next};
inline constexpr NumberSetting pad_button_automap{set_pad_button_automap};
inline constexpr NumberSetting pad_button_menu{set_pad_button_menu};
inline constexpr ChoiceSetting<aspect_t> aspect{set_aspect};
inline constexpr OnOffSetting widescreen{set_widescreen};
}  // namespace settings

// Each handle's type agrees with its row's kind.
template <typename Type, settingkind_t Kind>
constexpr bool SettingKindMatches(TypedSetting<Type, Kind> setting)
{
    return settinginfo[setting.id].kind == Kind;
}
static_assert(SettingKindMatches(settings::smooth) && SettingKindMatches(settings::max_fps) &&
              SettingKindMatches(settings::vsync) && SettingKindMatches(settings::fullscreen) &&
              SettingKindMatches(settings::desktop_scale) && SettingKindMatches(settings::render_threads) &&
              SettingKindMatches(settings::mouse_look) && SettingKindMatches(settings::mouse_look_speed) &&
              SettingKindMatches(settings::mouse_move) && SettingKindMatches(settings::keys) &&
              SettingKindMatches(settings::music_volume) && SettingKindMatches(settings::effects_volume) &&
              SettingKindMatches(settings::volume_keys) && SettingKindMatches(settings::automap) &&
              SettingKindMatches(settings::always_run) && SettingKindMatches(settings::music_down_key) &&
              SettingKindMatches(settings::music_up_key) && SettingKindMatches(settings::effects_down_key) &&
              SettingKindMatches(settings::effects_up_key) && SettingKindMatches(settings::gamepad) &&
              SettingKindMatches(settings::pad_move_deadzone) && SettingKindMatches(settings::pad_move_curve) &&
              SettingKindMatches(settings::pad_turn_deadzone) && SettingKindMatches(settings::pad_turn_curve) &&
              SettingKindMatches(settings::pad_turn_speed) && SettingKindMatches(settings::pad_axis_move_x) &&
              SettingKindMatches(settings::pad_axis_move_y) && SettingKindMatches(settings::pad_axis_run) &&
              SettingKindMatches(settings::pad_axis_turn) && SettingKindMatches(settings::pad_axis_fire) &&
              SettingKindMatches(settings::pad_axis_dpad_x) && SettingKindMatches(settings::pad_axis_dpad_y) &&
              SettingKindMatches(settings::pad_button_use) && SettingKindMatches(settings::pad_button_strafe) &&
              SettingKindMatches(settings::pad_button_previous) && SettingKindMatches(settings::pad_button_next) &&
              SettingKindMatches(settings::pad_button_automap) && SettingKindMatches(settings::pad_button_menu) &&
              SettingKindMatches(settings::aspect) && SettingKindMatches(settings::widescreen),
              "a setting's handle and its row disagree on its kind");
// Each choice setting's words are its enumeration's values, in order.
static_assert(settinginfo[set_fullscreen].max == fs_desktop && settinginfo[set_desktop_scale].max == ds_any &&
                  settinginfo[set_keys].max == kl_wasd && settinginfo[set_music_down_key].max == vk_backquote &&
                  settinginfo[set_aspect].max == as_4_3,
              "a choice setting's words and its enumeration disagree");

// The name of the settings file in the configuration directory.
extern const char settingsname[];

// Reads the settings file from `dir` (the current directory when empty). A missing file leaves every
// setting at its default and says nothing; bad lines, and a file that is there but cannot be read,
// are reported on standard error.
void SettingsStartup(const char *dir);

// Writes the file when a setting was changed since it was read, or when it does not exist yet (so the
// player finds every setting listed with its comment). Never writes over a file that could not be
// read, or one too large to be ours. Returns false when the write failed (reported on standard error
// saying what is left).
bool SettingsShutdown();

// Every setting back to its default and nothing read (tests; the program calls SettingsStartup once).
void SettingsReset();

// The full path of the settings file read last ("" before SettingsStartup).
const std::string &SettingsPath();

// Parses the text of a settings file into the settings, reporting bad lines under the name `path`;
// returns the number of lines reported. (SettingsStartup reads the file and calls this.)
int SettingsParse(const std::string &text, const std::string &path);

// The text SettingsShutdown writes: `text` (the old file, or "") with the value of every setting put
// in, and the settings that it lacks added with their comments.
std::string SettingsWriteText(const std::string &text);

#endif
