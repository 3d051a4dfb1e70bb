// The input manager: keyboard state from SDL events, mouse buttons, one joystick, and the waits.
#include "input/input_manager.h"

#include <csignal>
#include <cstring>

#include "extras/input_filter.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "frame/quit.h"

// Turns SDL's event queue into state that the game polls. IN_ProcessEvents and
// IN_WaitAndProcessEvents feed each event through HandleEvent into the key handlers, which update
// Keyboard, LastScan and LastASCII; mouse and joystick buttons are read from the devices on
// request. The waits are loops over these two sources: a key wait watches LastScan or LastASCII,
// and a confirmation wait also compares the buttons with the btnstate snapshot from IN_StartAck.
// Key state changes only while events are being processed, so a loop that polls Keyboard must keep
// calling one of the two.
uint8_t Keyboard[NumCodes];
ScanCode LastScan = 0;
char LastASCII = 0;
bool Paused = false;
bool MousePresent = false;
bool GrabInput = false;
SDL_Joystick *Joystick = nullptr;
int JoyNumButtons = 0;
int JoyNumHats = 0;
bool btnstate[18];
bool IN_Started = false;

// These symbols index Keyboard directly in IN_ReadControl, so each must lie within 0 to NumCodes -
// 1. They must also be folded symbols: a right-hand modifier here would never read as down,
// because FoldKey stores it under the left-hand one.
KeyboardDef KbdDefs = {SDLK_LCTRL, SDLK_LALT, SDLK_HOME, SDLK_UP,  SDLK_PAGEUP,
                       SDLK_LEFT,  SDLK_RIGHT, SDLK_END, SDLK_DOWN, SDLK_PAGEDOWN};

const int DirTable[9] = {ctl_northwest, ctl_north, ctl_northeast, ctl_west, ctl_none,
                         ctl_east,      ctl_southwest, ctl_south, ctl_southeast};

// Names of the key symbols 0..321 for the control-settings screens.
const char *const ScanNames[322] = {
    "?", "?", "?", "?", "?", "?", "?", "?",  // 0
    "BkSp", "Tab", "?", "?", "?", "Vissza", "?", "?",  // 8
    "?", "?", "?", "Szun.", "?", "?", "?", "?",  // 16
    "?", "?", "?", "Esc", "?", "?", "?", "?",  // 24
    "Szok.", "!", "\"", "#", "$", "?", "&", "'",  // 32
    "(", ")", "*", "+", ",", "-", ".", "/",  // 40
    "0", "1", "2", "3", "4", "5", "6", "7",  // 48
    "8", "9", ":", ";", "<", "=", ">", "?",  // 56
    "@", "A", "B", "C", "D", "E", "F", "G",  // 64
    "H", "I", "J", "K", "L", "M", "N", "O",  // 72
    "P", "Q", "R", "S", "T", "U", "V", "W",  // 80
    "X", "Y", "Z", "[", "\\", "]", "^", "_",  // 88
    "`", "a", "b", "c", "d", "e", "f", "g",  // 96
    "h", "i", "j", "k", "l", "m", "n", "o",  // 104
    "p", "q", "r", "s", "t", "u", "v", "w",  // 112
    "x", "y", "z", "{", "|", "}", "~", "?",  // 120
    "?", "?", "?", "?", "?", "?", "?", "?",  // 128
    "?", "?", "?", "?", "?", "?", "?", "?",  // 136
    "?", "?", "?", "?", "?", "?", "?", "?",  // 144
    "?", "?", "?", "?", "?", "?", "?", "?",  // 152
    "?", "?", "?", "?", "?", "?", "?", "?",  // 160
    "?", "?", "?", "?", "?", "?", "?", "?",  // 168
    "?", "?", "?", "?", "?", "?", "?", "?",  // 176
    "?", "?", "?", "?", "?", "?", "?", "?",  // 184
    "?", "?", "?", "?", "?", "?", "?", "?",  // 192
    "?", "?", "?", "?", "?", "?", "?", "?",  // 200
    "?", "?", "?", "?", "?", "?", "?", "?",  // 208
    "?", "?", "?", "?", "?", "?", "?", "?",  // 216
    "?", "?", "?", "?", "?", "?", "?", "?",  // 224
    "?", "?", "?", "?", "?", "?", "?", "?",  // 232
    "?", "?", "?", "?", "?", "?", "?", "?",  // 240
    "?", "?", "?", "?", "?", "?", "?", "?",  // 248
    "?", "?", "?", "?", "?", "?", "?", "?",  // 256
    "?", "?", "?", "?", "?", "?", "?", "Enter",  // 264
    "?", "F.", " Le ", "Jobb ", "Bal ", "Ins", "Home", "End",  // 272
    "PgUp", "PgDn", "F1", "F2", "F3", "F4", "F5", "F6",  // 280
    "F7", "F8", "F9", "F10", "F11", "F12", "?", "?",  // 288
    "?", "?", "?", "?", "NumLk", "CapsLk", "ScrlLk", "JShft",  // 296
    "Shift", "JCtrl", "Ctrl", "JAlt", "Alt", "?", "?", "?",  // 304
    "?", "?", "?", "?", "PrtSc", "?", "?", "?",  // 312
    "?", "?",  // 320
};
// Indexed by key symbol after lower-case letters have been moved to 65..90, which is why the
// letters sit there and the entries from 97 on are 0.
const char ASCIINames[128] = {
    0, 0, 0, 0, 0, 0, 0, 0, 8, 9, 0, 0, 0, 13, 0, 0,  // 0
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 27, 0, 0, 0, 0,  // 16
    32, 0, 0, 0, 0, 0, 0, 39, 0, 0, 42, 43, 44, 45, 46, 47,  // 32
    48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 0, 59, 0, 61, 0, 0,  // 48
    96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,  // 64
    112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 91, 92, 93, 0, 0,  // 80
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 96
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 112
};
const char ShiftNames[128] = {
    0, 0, 0, 0, 0, 0, 0, 0, 8, 9, 0, 0, 0, 13, 0, 0,  // 0
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 27, 0, 0, 0, 0,  // 16
    32, 0, 0, 0, 0, 0, 0, 34, 0, 0, 42, 43, 60, 95, 62, 63,  // 32
    41, 33, 64, 35, 36, 37, 94, 38, 42, 40, 0, 58, 0, 43, 0, 0,  // 48
    126, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79,  // 64
    80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 123, 124, 125, 0, 0,  // 80
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 96
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 112
};

// ---- devices ----

static uint8_t (*mouseStateReader)() = nullptr;

void IN_SetMouseStateReader(uint8_t (*reader)())
{
    // Kept as a plain pointer and called on every button read until replaced.
    mouseStateReader = reader;
}

int INL_GetMouseButtons()
{
    // With mask 4 (right button) the result is 2; with mask 2 (middle button) it is 4. Bit 0 and
    // the bits above 2 pass through unchanged.
    int mask = mouseStateReader ? mouseStateReader() : SDL_GetMouseState(nullptr, nullptr);
    // SDL's bit 1 is the middle button and bit 2 the right one; the game wants them the other way.
    int middle = (mask >> 1) & 1, right = (mask >> 2) & 1;
    return (mask & ~6) | (right << 1) | (middle << 2);
}

int IN_MouseButtons()
{
    return MousePresent ? INL_GetMouseButtons() : 0;
}

bool IN_IsInputGrabbed()
{
    return GrabInput;
}

void IN_CenterMouse()
{
    SDL_WarpMouse((Uint16)(screenWidth / 2), (Uint16)(screenHeight / 2));
}

bool IN_JoyPresent()
{
    return Joystick != nullptr;
}

static void (*joystickReader)(int *dx, int *dy, int *buttons) = nullptr;

void IN_SetJoystickReader(void (*reader)(int *dx, int *dy, int *buttons))
{
    joystickReader = reader;
}

int IN_JoyButtons()
{
    // An installed reader is asked before the device check, so it works with no joystick open; the
    // deflection it also delivers is dropped.
    if (joystickReader)
    {
        int dx, dy, buttons;
        joystickReader(&dx, &dy, &buttons);
        return buttons;
    }
    if (!Joystick)
        return 0;
    // Refreshes SDL's joystick state, so the read is current even when no events have been
    // processed since the last one.
    SDL_JoystickUpdate();
    int result = 0;
    // JoyNumButtons is at most 32, so each button has its own bit; the shift is done unsigned
    // because button 31 would not fit a signed 1.
    for (int i = 0; i < JoyNumButtons; i++)
        if (SDL_JoystickGetButton(Joystick, i))
            result |= (int)(1u << i);
    return result;
}

// An axis value (-32768..32767) shifted right by 8 with its sign, without shifting a negative number.
static int AxisToDelta(int value)
{
    // Negative values round away from zero, as an arithmetic shift would: -1 gives -(256 / 256) =
    // -1, and -32768 gives -(33023 / 256) = -128. The largest positive value, 32767, gives 127.
    return value >= 0 ? value / 256 : -((-value + 255) / 256);
}

static int ClampDelta(int value)
{
    return value < -128 ? -128 : value > 127 ? 127 : value;
}

void IN_GetJoyDelta(int *dx, int *dy)
{
    if (joystickReader)
    {
        int buttons;
        joystickReader(dx, dy, &buttons);
        return;
    }
    // Both outputs are written on every path, so callers need not initialise them.
    if (!Joystick)
    {
        *dx = *dy = 0;
        return;
    }
    SDL_JoystickUpdate();
    int x = AxisToDelta(SDL_JoystickGetAxis(Joystick, 0));
    int y = AxisToDelta(SDL_JoystickGetAxis(Joystick, 1));
    // -1 means no hat was chosen. Any other value was checked against the hat count when
    // IN_Startup opened the joystick.
    if (param_joystickhat != -1)
    {
        Uint8 hat = SDL_JoystickGetHat(Joystick, param_joystickhat);
        if (hat & SDL_HAT_RIGHT)
            x += 127;
        else if (hat & SDL_HAT_LEFT)
            x -= 127;
        if (hat & SDL_HAT_DOWN)
            y += 127;
        else if (hat & SDL_HAT_UP)
            y -= 127;
        // Stick and hat add up, so the sum can leave the range: a stick at 100 with the hat to the
        // right gives 227, which is cut to 127.
        x = ClampDelta(x);
        y = ClampDelta(y);
    }
    *dx = x;
    *dy = y;
}

// The combined buttons: mouse buttons in bits 0..3, joystick button j in bit j + 4.
static int CombinedButtons()
{
    // The shift by 4 keeps the two devices apart: joystick button 0 becomes bit 4. The 18 bits
    // looked at by the confirmation waits are thus 4 mouse bits and joystick buttons 0 to 13.
    return IN_MouseButtons() | (IN_JoyButtons() << 4);
}

// ---- start and stop ----

// Set by the event filter below when a close request is posted while mouse motion is switched off.
static volatile sig_atomic_t quitposted = 0;

static int NoteQuitRequest(const SDL_Event *event)
{
    if (event->type == SDL_QUIT)
        quitposted = 1;
    return 1;
}

// Switches mouse-motion events off. GUARD: SDL's switch empties the whole event queue (reading the
// windowing system's pending events on the way), so a close request made during the sign-on (the
// window's close button, or SIGTERM, which SDL posts as one) would be lost and the game would wait
// in the main menu; a request pending before or posted during the switch is put back after it.
static void IgnoreMouseMotionKeepingQuit()
{
    SDL_PumpEvents();
    SDL_Event pending;
    quitposted = SDL_PeepEvents(&pending, 1, SDL_PEEKEVENT, SDL_QUITMASK) > 0;
    SDL_EventFilter previous = SDL_GetEventFilter();
    SDL_SetEventFilter(NoteQuitRequest);
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    SDL_SetEventFilter(previous);
    if (quitposted)
    {
        SDL_Event quit;
        std::memset(&quit, 0, sizeof quit);
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

void IN_Startup()
{
    if (IN_Started)
        return;
    IN_ClearKeysDown();

    if (param_joystickindex >= 0 && param_joystickindex < SDL_NumJoysticks())
    {
        Joystick = SDL_JoystickOpen(param_joystickindex);
        if (Joystick)
        {
            JoyNumButtons = SDL_JoystickNumButtons(Joystick);
            if (JoyNumButtons > 32)
                JoyNumButtons = 32;
            JoyNumHats = SDL_JoystickNumHats(Joystick);
            if (param_joystickhat < -1 || param_joystickhat >= JoyNumHats)
                Quit("The joystickhat param must be between 0 and %i!", JoyNumHats - 1);
        }
    }

    IgnoreMouseMotionKeepingQuit();

    if (fullscreen || forcegrabmouse)
    {
        GrabInput = true;
        SDL_WM_GrabInput(SDL_GRAB_ON);
    }

    MousePresent = true;
    IN_Started = true;
}

void IN_Shutdown()
{
    if (!IN_Started)
        return;
    if (Joystick)
        SDL_JoystickClose(Joystick);
    // Null makes the later joystick reads return 0 instead of using the closed handle, and
    // clearing IN_Started lets IN_Startup run again.
    Joystick = nullptr;
    JoyNumButtons = JoyNumHats = 0;
    IN_Started = false;
}

void IN_ClearKeysDown()
{
    LastScan = 0;
    LastASCII = 0;
    // A key still held down now reads as up until another press event arrives for it. Paused is
    // left as it was.
    memset(Keyboard, 0, sizeof Keyboard);
}

// ---- events ----

// The key folding shared by key presses and releases: keypad Enter and the right-hand modifiers
// become their main-block keys; with Num Lock off the keypad arrows become the arrow keys.
static ScanCode FoldKey(ScanCode sym)
{
    // Press and release must fold alike, otherwise the release would clear a different entry from
    // the one the press set and the key would seem stuck.
    switch (sym)
    {
    case SDLK_KP_ENTER: return SDLK_RETURN;
    case SDLK_RSHIFT: return SDLK_LSHIFT;
    case SDLK_RALT: return SDLK_LALT;
    case SDLK_RCTRL: return SDLK_LCTRL;
    default: break;
    }
    if (!(SDL_GetModState() & KMOD_NUM))
    {
        switch (sym)
        {
        case SDLK_KP2: return SDLK_DOWN;
        case SDLK_KP4: return SDLK_LEFT;
        case SDLK_KP6: return SDLK_RIGHT;
        case SDLK_KP8: return SDLK_UP;
        default: break;
        }
    }
    return sym;
}

static void HandleKeyDown(ScanCode sym)
{
    // The grab toggle returns before LastScan is set, so these keys neither end a wait nor appear
    // in Keyboard.
    if (sym == SDLK_SCROLLOCK || sym == SDLK_F12)
    {
        GrabInput = !GrabInput;
        SDL_WM_GrabInput(GrabInput ? SDL_GRAB_ON : SDL_GRAB_OFF);
        return;
    }

    LastScan = sym;
    SDLMod mod = SDL_GetModState();
    // Right Alt works too, since its press was folded to the Left Alt entry.
    if (Keyboard[SDLK_LALT] && sym == SDLK_F4)
        Quit(nullptr);

    LastScan = FoldKey(sym);

    int c = LastScan;
    // SDL reports letters as lower-case symbols, while the tables hold them at the upper-case
    // positions: 'a' (97) looks up entry 65. Shift or Caps Lock selects the table, not the symbol.
    if (c >= 'a' && c <= 'z')
        c -= 32;
    if (c >= 0 && c <= 127)
    {
        const char *table = (mod & (KMOD_SHIFT | KMOD_CAPS)) ? ShiftNames : ASCIINames;
        // A key without a character leaves the previous LastASCII standing, so a character not yet
        // fetched is not lost.
        if (table[c])
            LastASCII = table[c];
    }

    // GUARD: symbols outside the table (and any negative value) are kept in LastScan only.
    if (LastScan >= 0 && LastScan < NumCodes)
        Keyboard[LastScan] = 1;
    if (LastScan == SDLK_PAUSE)
        Paused = true;
}

static void HandleKeyUp(ScanCode sym)
{
    // LastScan and LastASCII stay as they are, so a key pressed and released within one round of
    // events is still noticed by the waits.
    sym = FoldKey(sym);
    if (sym >= 0 && sym < NumCodes)
        Keyboard[sym] = 0;
}

static void HandleEvent(const SDL_Event &event)
{
    switch (event.type)
    {
    case SDL_QUIT:
        Quit(nullptr);
    case SDL_KEYDOWN:
        HandleKeyDown(event.key.keysym.sym);
        break;
    case SDL_KEYUP:
        HandleKeyUp(event.key.keysym.sym);
        break;
    default:
        break;
    }
}

// One poll: every event pending in SDL's queue goes through the input filter, which hands on, in
// order, the events to handle now (it may hold some back to a later poll, take some, or change them);
// the poll's end is told to it too, so that a held event's time runs out in a poll that reads nothing.
// Returns how many events were read from the queue or handed on.
static int PollEvents()
{
    int seen = 0;
    SDL_Event event;
    SDL_Event ready[InputFilterCapacity];
    bool more;
    do
    {
        more = SDL_PollEvent(&event) != 0;
        const int count = InputFilterRun(more ? &event : nullptr, ready);
        seen += (more ? 1 : 0) + count;
        for (int i = 0; i < count; i++)
            HandleEvent(ready[i]);
    } while (more);
    return seen;
}

void IN_ProcessEvents()
{
    PollEvents();
}

// How long to wait between looks at the queue while blocked (what SDL_WaitEvent itself does).
static const uint32_t waitPollMs = 10;
// GUARD: in virtual time (tests only) a wait that sees no event for this long stops the program
// instead of spinning for ever.
static const uint32_t virtualWaitLimitMs = 10u * 60u * 1000u;

void IN_WaitAndProcessEvents()
{
    // The same loop as SDL_WaitEvent (look, then sleep 10 ms), with the sleep through the clock so
    // that tests on virtual time can feed events from the sleep hook. Each look is a whole poll, so an
    // event the input filter holds back is handed on when its time is up although nothing else comes.
    uint32_t waited = 0;
    while (!PollEvents())
    {
        if (IsVirtualClock() && waited >= virtualWaitLimitMs)
            Quit("IN_WaitAndProcessEvents: no input in %u ms of virtual time", (unsigned)waited);
        SleepMilliseconds(waitPollMs);
        waited += waitPollMs;
    }
}

// ---- control reads and waits ----

void IN_ReadControl(int player, CursorInfo *info)
{
    (void)player;
    IN_ProcessEvents();

    int mx = 0, my = 0;
    // Diagonal keys come first and set both axes; the straight keys below then override one axis
    // each. Up-left with down gives mx = -1, my = 1. Of two opposite keys, up and left win.
    if (Keyboard[KbdDefs.upleft])
        mx = -1, my = -1;
    else if (Keyboard[KbdDefs.upright])
        mx = 1, my = -1;
    else if (Keyboard[KbdDefs.downleft])
        mx = -1, my = 1;
    else if (Keyboard[KbdDefs.downright])
        mx = 1, my = 1;

    if (Keyboard[KbdDefs.up])
        my = -1;
    else if (Keyboard[KbdDefs.down])
        my = 1;
    if (Keyboard[KbdDefs.left])
        mx = -1;
    else if (Keyboard[KbdDefs.right])
        mx = 1;

    info->button0 = Keyboard[KbdDefs.button0] != 0;
    info->button1 = Keyboard[KbdDefs.button1] != 0;
    info->button2 = false;
    info->button3 = false;
    info->xmotion = mx;
    info->ymotion = my;
    info->dx = (int16_t)(mx * 127);
    info->dy = (int16_t)(my * 127);
    // Right and up give mx = 1, my = -1, so the index is 0 * 3 + 2 = 2, ctl_northeast. With no key
    // down it is 4, ctl_none.
    info->direction = DirTable[(my + 1) * 3 + (mx + 1)];
}

void IN_StartAck()
{
    // Pending presses are taken in first and then wiped; in the other order, a press already
    // queued would confirm at once.
    IN_ProcessEvents();
    IN_ClearKeysDown();
    memset(btnstate, 0, sizeof btnstate);
    int buttons = CombinedButtons();
    for (int i = 0; i < 18; i++)
        if (buttons & (1 << i))
            btnstate[i] = true;
}

bool IN_CheckAck()
{
    IN_ProcessEvents();
    // LastScan is not cleared here, so the caller can still see which key it was, and further
    // calls keep returning true until it is cleared.
    if (LastScan)
        return true;
    int buttons = CombinedButtons();
    for (int i = 0; i < 18; i++)
    {
        if (buttons & (1 << i))
        {
            if (!btnstate[i])
            {
                // Counted: wait for the release so the press does not also act on what follows.
                do
                    IN_WaitAndProcessEvents();
                while (CombinedButtons() & (1 << i));
                return true;
            }
        }
        else
            btnstate[i] = false;
    }
    return false;
}

void IN_Ack()
{
    IN_StartAck();
    // Blocks before the first check, so the loop sleeps until something happens rather than
    // spinning.
    do
        IN_WaitAndProcessEvents();
    while (!IN_CheckAck());
}

bool IN_UserInput(unsigned delay)
{
    // The time is taken before IN_StartAck, so its work counts towards the delay. The loop body
    // runs before the test, so a delay of 0 still looks once.
    uint32_t lasttime = GetTimeCount();
    IN_StartAck();
    do
    {
        IN_ProcessEvents();
        if (IN_CheckAck())
            return true;
        SleepMilliseconds(5);
    } while (GetTimeCount() - lasttime < delay);
    return false;
}

ScanCode IN_WaitForKey()
{
    ScanCode result;
    // A key press not yet consumed is returned at once; a caller that wants a fresh one must call
    // IN_ClearKeysDown first.
    while (!(result = LastScan))
        IN_WaitAndProcessEvents();
    LastScan = 0;
    return result;
}

char IN_WaitForASCII()
{
    char result;
    // Keys without a character do not end this wait. LastScan keeps its value here, so a following
    // IN_WaitForKey would return the same press.
    while (!(result = LastASCII))
        IN_WaitAndProcessEvents();
    LastASCII = 0;
    return result;
}

const char *IN_GetScanName(ScanCode scan)
{
    // GUARD: a binding read from a damaged configuration may lie outside the table.
    if (scan < 0 || scan >= 322)
        return "?";
    return ScanNames[scan];
}
