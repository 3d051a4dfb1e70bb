// The play loop: one level frame by frame (tics, controls or the demo stream, doors, push wall, actors,
// palette flashes, the view, the keys outside play), the button bindings, the red and white palette
// flashes and the per-level music.
#ifndef TARNVALE_GAME_PLAY_LOOP_H
#define TARNVALE_GAME_PLAY_LOOP_H

#include <cstdint>

#include <SDL/SDL.h>

constexpr int NUMBUTTONS = 18;      // entries of buttonstate / buttonheld / buttonscan (btn_* indices)
constexpr int NUMMOUSEBUTTONS = 4;  // entries of buttonmouse (0 left, 1 right, 2 middle; 3 never read)
constexpr int NUMJOYBUTTONS = 32;   // entries of buttonjoy (joystick buttons 1 … 32)
constexpr int MAXTICS = 10;         // longest frame the game advances by, in tics
constexpr int DEMOTICS = 4;         // every frame of a recorded or played demo, in tics
constexpr int NUMREDSHIFTS = 6;     // damage palettes
constexpr int NUMWHITESHIFTS = 3;   // pick-up palettes
constexpr int NUMSONGLEVELS = 60;   // entries of songs: episode × 10 + level
constexpr int DEMOBUFFERSIZE = 8192;  // bytes of the demo recording buffer

extern int32_t tics;           // tics this frame covers, 1 … 10 (4 while a demo is recorded or played)
extern int32_t lasttimecount;  // time count (tics) up to which the game has been run
extern int32_t playstate;      // ps_playing keeps the loop running (ps_* values)
extern bool buttonstate[NUMBUTTONS];  // buttons down in this frame
extern bool buttonheld[NUMBUTTONS];   // buttonstate of the previous frame
extern int32_t controlx;       // turning (or strafing) input this frame, already × tics; positive = right
extern int32_t controly;       // forward/backward input this frame, already × tics; positive = backward
extern int32_t dirscan[4];     // key codes for forward, right, backward, left
extern int32_t buttonscan[NUMBUTTONS];      // key code bound to each button (0 = none)
extern int32_t buttonmouse[NUMMOUSEBUTTONS];  // button bound to left, right, middle mouse button (−1 = none)
extern int32_t buttonjoy[NUMJOYBUTTONS];    // button bound to joystick buttons 1 … 32 (−1 = none)
extern bool mouseenabled;      // use the mouse (configuration)
extern bool joystickenabled;   // use the joystick (configuration)
extern int32_t mouseadjustment;  // mouse sensitivity 0 … 9
// The frame's mouse movement as PollMouseMove read it (pointer pixels from the screen centre) and what
// it added to controlx and controly for it; all 0 in a frame that did not read the mouse.
extern int32_t mousedx, mousedy;
extern int32_t mousecontrolx, mousecontroly;
extern int32_t DebugOk;        // debug keys unlocked
extern bool madenoise;         // the player made a noise this frame
extern int32_t damagecount;    // remaining tics of the red flash
extern int32_t bonuscount;     // remaining tics of the white flash
extern bool palshifted;        // a shifted palette is on screen
extern SDL_Color redshifts[NUMREDSHIFTS][256];      // damage palettes, deepest last
extern SDL_Color whiteshifts[NUMWHITESHIFTS][256];  // pick-up palettes
extern const int32_t songs[NUMSONGLEVELS];  // music number for each level (audio chunk = number + 261)
extern int32_t lastmusicchunk;  // the music number last started
extern int32_t singlestep;     // debug slow motion: extra wait of singlestep × 8 ms per frame (not game time)

// Demo recording and playback (the demo routines set these up; PollControls reads and writes the stream).
extern bool demorecord;        // a demo is being recorded
extern bool demoplayback;      // a demo is being played back
extern uint8_t *demobuffer;    // the recording buffer (DEMOBUFFERSIZE bytes) while recording
extern uint8_t *demoptr;       // next frame record to read or write
extern uint8_t *lastdemoptr;   // end of the demo (playback) or of the buffer (recording)

// Restores the default bindings of buttonscan, buttonmouse, buttonjoy and dirscan.
void SetDefaultBindings();
// Runs the current level until playstate is not ps_playing or the menu started a new game.
void PlayLoop();
// Sets tics from the clock (1 … 10) and advances lasttimecount; waits for the next tic when none passed.
void CalcTics();
// Fills buttonstate, buttonheld, controlx, controly for this frame from the devices or the demo stream.
void PollControls();
// Buttons from the keys bound in buttonscan.
void PollKeyboardButtons();
// Buttons from the mouse buttons bound in buttonmouse.
void PollMouseButtons();
// Buttons from the joystick buttons bound in buttonjoy.
void PollJoystickButtons();
// controlx / controly from the movement keys (35 a tic, 70 running).
void PollKeyboardMove();
// What a movement key or a pushed joystick adds to controlx / controly this frame: 35 a tic, doubled
// while btn_run is down.
int32_t ControlMoveStep();
// controlx / controly from the pointer's distance to the screen centre, by mouseadjustment; re-centres.
void PollMouseMove();
// controlx / controly from the joystick deflection and the buttons btn_forward … btn_turnright.
void PollJoystickMove();
// Pause, the menu and quick keys, the cheat chords, the debug keys.
void CheckKeys();
// Draws a message window of w × h cells of 8 pixels centred in the upper 20 rows of the layout.
void CenterWindow(uint16_t w, uint16_t h);
// Builds redshifts and whiteshifts from the game palette (once, at start-up).
void InitRedShifts();
// No flash: both counts 0, palette not shifted.
void ClearPaletteShifts();
// A pick-up flash of 18 tics.
void StartBonusFlash();
// Adds damage to the red flash count.
void StartDamageFlash(int damage);
// Counts the flashes down by tics and sets the palette of the stronger one (damage wins).
void UpdatePaletteShifts();
// Puts the game palette back if a flash is on screen.
void FinishPaletteShifts();
// Starts the level's music.
void StartMusic();
// Stops the music and returns its position, for ContinueMusic.
int32_t StopMusic();
// Restarts the level's music at offset (as StopMusic returned it).
void ContinueMusic(int32_t offset);

#endif
