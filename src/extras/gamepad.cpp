// The gamepad (see gamepad.h): the pad read once a tic and turned into the game's controls.
#include "extras/gamepad.h"

#include <SDL/SDL.h>

#include <cmath>
#include <cstring>

#include "extras/always_run.h"
#include "extras/automap.h"
#include "extras/settings.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "player/weapons.h"
#include "input/input_manager.h"

static const int MOVEPERTIC = 35;        // the game's walking movement a tic (doubled running)
static const int32_t CURVEONE = 65536;   // GamepadCurve's full deflection
static const int16_t TRIGGERPRESSED = -16384;  // a trigger a quarter pressed (released reads -32768)
static const int16_t DPADAXISPRESSED = 16384;  // an axis d-pad half way over

static bool (*statereader)(padstate_t *state) = nullptr;

// Axes that have read something other than 0 since the start (a trigger's first event).
static bool axislive[PadMaxAxes];
// The buttons down at the last tic (for the shoulders' and back's presses).
static uint32_t heldbuttons;
// The turn carried to the next tic, 1/65536ths of a unit.
static int32_t turnpending;
// The pad state of this tic, read by GamepadButtons for GamepadMove.
static padstate_t tic;
static bool ticread;
// The controls hook ran since the input filter's last poll end: the game is in play.
static bool hookran;
// The menu keys pressed for the pad and not yet let go, and the pad's menu keys at the last poll end,
// one bit a padmenukeys entry.
static uint32_t menukeysdown, heldmenukeys;

void GamepadSetStateReader(bool (*reader)(padstate_t *state))
{
    statereader = reader;
}

bool GamepadRead(padstate_t *state)
{
    std::memset(state, 0, sizeof *state);
    if (statereader)
        return statereader(state);
    if (!Joystick)
        return false;
    SDL_JoystickUpdate();
    int axes = SDL_JoystickNumAxes(Joystick);
    state->numaxes = axes < PadMaxAxes ? axes : PadMaxAxes;
    for (int i = 0; i < state->numaxes; i++)
        state->axes[i] = SDL_JoystickGetAxis(Joystick, i);
    const int buttons = SDL_JoystickNumButtons(Joystick);
    for (int i = 0; i < buttons && i < 32; i++)
        if (SDL_JoystickGetButton(Joystick, i))
            state->buttons |= 1u << i;
    state->numhats = SDL_JoystickNumHats(Joystick);
    if (state->numhats > 0)
        state->hat = SDL_JoystickGetHat(Joystick, 0);
    return true;
}

bool GamepadActive()
{
    return settings::gamepad.Value() && (statereader != nullptr || Joystick != nullptr);
}

const char *GamepadName()
{
    if (statereader)
        return "(teszt)";
    if (!Joystick)
        return "";
    const char *name = SDL_JoystickName(SDL_JoystickIndex(Joystick));
    return name ? name : "";
}

void GamepadReset()
{
    std::memset(axislive, 0, sizeof axislive);
    heldbuttons = 0;
    turnpending = 0;
    hookran = false;
    menukeysdown = heldmenukeys = 0;
    ticread = false;
}

int32_t GamepadTurnPending()
{
    return turnpending;
}

int32_t GamepadCurve(int32_t value, int deadzone, int curve)
{
    double deflection = value / 32767.0;
    if (deflection > 1.0)
        deflection = 1.0;
    if (deflection < -1.0)
        deflection = -1.0;
    const double size = std::fabs(deflection);
    // GUARD: the settings hold the dead zone to 0 … 90 and the curve to 10 … 30; a caller's values
    // outside them are held there too, so nothing divides by zero.
    const double zone = (deadzone < 0 ? 0 : deadzone > 90 ? 90 : deadzone) / 100.0;
    const double power = (curve < 10 ? 10 : curve > 30 ? 30 : curve) / 10.0;
    if (size <= zone)
        return 0;
    const double shaped = std::pow((size - zone) / (1.0 - zone), power);
    const int32_t result = static_cast<int32_t>(std::lround(shaped * CURVEONE));
    return deflection < 0 ? -result : result;
}

// Axis `axis` of the tic's state; notes its first reading other than 0.
static int16_t Axis(int axis)
{
    // GUARD: an axis number from tarnvale.ini that the pad does not have reads as centred (a trigger
    // on it as released), so a pad of fewer axes plays with what it has.
    if (axis < 0 || axis >= tic.numaxes)
        return 0;
    if (tic.axes[axis] != 0)
        axislive[axis] = true;
    return tic.axes[axis];
}

static bool TriggerPressed(int axis)
{
    const int16_t value = Axis(axis);
    return axislive[axis < 0 || axis >= PadMaxAxes ? 0 : axis] && value > TRIGGERPRESSED;
}

static bool Button(uint32_t buttons, int button)
{
    return button >= 0 && button < 32 && (buttons >> button) & 1u;
}

// The weapon button of the next (step 1) or previous (-1) weapon the player owns, as the game's own
// next- and previous-weapon buttons choose it; -1 when none is to be pressed.
static int WeaponButton(int step)
{
    if (!gamestate.ammo || gamestate.weapon < 0 || gamestate.topweapon < 0)
        return -1;
    const int32_t top = gamestate.topweapon >= NUMWEAPONS ? NUMWEAPONS - 1 : gamestate.topweapon;
    int32_t next = gamestate.weapon + step;
    if (next > top)
        next = 0;
    if (next < 0)
        next = top;
    return btn_knife + next;
}


// The keys the pad stands for outside play, as the game's joystick is read in the menus.
static const SDLKey padmenukeys[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_RETURN, SDLK_ESCAPE};

// Which menu keys the pad holds now: the d-pad or the left stick past half way, south and east.
static uint32_t PadMenuKeys(const padstate_t &state)
{
    const int16_t across = state.numaxes > 0 ? state.axes[0] : 0;
    const int16_t updown = state.numaxes > 1 ? state.axes[1] : 0;
    const uint8_t hat = state.numhats > 0 ? state.hat : 0;
    uint32_t keys = 0;
    if ((hat & PadHatUp) || updown < -DPADAXISPRESSED)
        keys |= 1u << 0;
    else if ((hat & PadHatDown) || updown > DPADAXISPRESSED)
        keys |= 1u << 1;
    if ((hat & PadHatLeft) || across < -DPADAXISPRESSED)
        keys |= 1u << 2;
    else if ((hat & PadHatRight) || across > DPADAXISPRESSED)
        keys |= 1u << 3;
    if (state.buttons & 1u)
        keys |= 1u << 4;
    if (state.buttons & 2u)
        keys |= 1u << 5;
    return keys;
}

static void PushKey(SDLKey key, bool down)
{
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.type = event.type;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

void GamepadMenuPoll()
{
    const bool inplay = hookran;
    hookran = false;
    padstate_t state;
    const uint32_t keys = GamepadActive() && GamepadRead(&state) ? PadMenuKeys(state) : 0;
    const int count = static_cast<int>(sizeof padmenukeys / sizeof padmenukeys[0]);
    // In play the controls hook reads the pad: every key held for the menus is let go, and what is
    // held as play ends is no press in the menu that follows (only a new press is).
    const uint32_t presses = inplay ? 0 : keys & ~heldmenukeys;
    const uint32_t releases = inplay ? menukeysdown : menukeysdown & ~keys;
    for (int i = 0; i < count; i++)
    {
        const uint32_t bit = 1u << i;
        if (releases & bit)
            PushKey(padmenukeys[i], false);
        if (presses & bit)
            PushKey(padmenukeys[i], true);
    }
    menukeysdown = (menukeysdown & ~releases) | presses;
    heldmenukeys = keys;
}

void GamepadButtons()
{
    hookran = true;
    ticread = false;
    if (!GamepadActive() || !GamepadRead(&tic))
        return;
    ticread = true;

    if (joystickenabled)
    {
        // The game's own handling read the same device: its movement is taken out and the buttons
        // polled again without its joystick bindings.
        int32_t joyx, joyy;
        ControlsOfPoll(PollJoystickMove, &joyx, &joyy);
        controlx -= joyx;
        controly -= joyy;
        for (int i = 0; i < NUMBUTTONS; i++)
            buttonstate[i] = false;
        PollKeyboardButtons();
        if (mouseenabled && IN_IsInputGrabbed())
            PollMouseButtons();
    }

    const uint32_t buttons = tic.buttons;
    const uint32_t pressed = buttons & ~heldbuttons;
    heldbuttons = buttons;

    if (TriggerPressed(settings::pad_axis_fire.Value()))
        buttonstate[btn_fire] = true;
    if (TriggerPressed(settings::pad_axis_run.Value()))
        buttonstate[btn_run] = true;
    if (Button(buttons, settings::pad_button_use.Value()))
        buttonstate[btn_use] = true;
    if (Button(buttons, settings::pad_button_strafe.Value()))
        buttonstate[btn_strafe] = true;
    if (Button(buttons, settings::pad_button_menu.Value()))
        buttonstate[btn_menu] = true;
    int weapon = -1;
    if (Button(pressed, settings::pad_button_next.Value()))
        weapon = WeaponButton(1);
    else if (Button(pressed, settings::pad_button_previous.Value()))
        weapon = WeaponButton(-1);
    if (weapon >= 0)
        buttonstate[weapon] = true;
    if (Button(pressed, settings::pad_button_automap.Value()) && settings::automap.Value())
        AutomapShow(!AutomapShown());
}

// The d-pad's bits: hat 0, or the two d-pad axes of a pad without hats.
static uint8_t DpadBits()
{
    if (tic.numhats > 0)
        return tic.hat;
    uint8_t bits = 0;
    const int16_t across = Axis(settings::pad_axis_dpad_x.Value());
    const int16_t updown = Axis(settings::pad_axis_dpad_y.Value());
    if (across > DPADAXISPRESSED)
        bits |= PadHatRight;
    if (across < -DPADAXISPRESSED)
        bits |= PadHatLeft;
    if (updown > DPADAXISPRESSED)
        bits |= PadHatDown;
    if (updown < -DPADAXISPRESSED)
        bits |= PadHatUp;
    return bits;
}

// `amount` (1/65536ths of full deflection) of `delta`, toward zero.
static int32_t Part(int32_t amount, int32_t delta)
{
    return static_cast<int32_t>(static_cast<int64_t>(amount) * delta / CURVEONE);
}

void GamepadMove()
{
    if (!ticread)
        return;
    const int32_t delta = tics * (buttonstate[btn_run] ? 2 * MOVEPERTIC : MOVEPERTIC);

    const int32_t walk = GamepadCurve(Axis(settings::pad_axis_move_y.Value()), settings::pad_move_deadzone.Value(),
                                      settings::pad_move_curve.Value());
    const int32_t strafe = GamepadCurve(Axis(settings::pad_axis_move_x.Value()), settings::pad_move_deadzone.Value(),
                                        settings::pad_move_curve.Value());
    const int32_t turn = GamepadCurve(Axis(settings::pad_axis_turn.Value()), settings::pad_turn_deadzone.Value(),
                                      settings::pad_turn_curve.Value());
    controly += Part(walk, delta);

    // The turn at full resolution: whole units now, the fraction carried. A recording stores
    // controlx / tics, so while one is made the turn is given in whole multiples of tics.
    turnpending += static_cast<int32_t>(static_cast<int64_t>(turn) * settings::pad_turn_speed.Value() * tics);
    int32_t whole = turnpending / CURVEONE;
    if (demorecord)
        whole = whole / tics * tics;
    turnpending -= whole * CURVEONE;

    const int32_t strafeamount = Part(strafe, delta);
    const bool strafeheld = buttonstate[btn_strafe];  // east, or a strafe key
    if (strafeamount != 0 && (demorecord || whole == 0 || strafeheld))
    {
        // Analogue strafe through the strafe button: controlx then strafes, so a turn of this tic is
        // dropped, unless the strafe button was held already (then the right stick strafes too, as
        // the game's joystick does with its strafe button).
        buttonstate[btn_strafe] = true;
        controlx += strafeamount;
        if (!strafeheld)
            whole = 0;
    }
    else if (strafeamount != 0)
        buttonstate[strafeamount > 0 ? btn_straferight : btn_strafeleft] = true;
    controlx += whole;

    const uint8_t dpad = DpadBits();
    if (dpad & PadHatUp)
        controly -= delta;
    if (dpad & PadHatDown)
        controly += delta;
    if (dpad & PadHatLeft)
        controlx -= delta;
    if (dpad & PadHatRight)
        controlx += delta;
}
