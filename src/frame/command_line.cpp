// The command line: options, their checks and messages, the help text.
#include "frame/command_line.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/map_file.h"
#include "frame/quit.h"

static const int defaultSampleRate = 44100;

bool param_debugmode = false;
int param_difficulty = 1;
bool param_nowait = false;
int param_tedlevel = -1;
bool fullscreen = true;
bool forcegrabmouse = false;
unsigned screenWidth = 640, screenHeight = 400;
unsigned screenBits = 0;
bool usedoublebuffering = true;
int extravbls = 0;
int param_joystickindex = 0;
int param_joystickhat = -1;
int param_samplerate = defaultSampleRate;
// The buffer rule applied to the built-in rate at load, as after a --samplerate alone.
int param_audiobuffer = 2048 / (44100 / defaultSampleRate);
int param_mission = 0;
char configdir[256] = "";
bool param_ignorenumchunks = false;

// The lowest sample rate the mixer is asked for; below it (and for 0, which would divide by zero
// in the buffer rule) the option is refused.
static const int minimumSampleRate = 8000;
// The highest: the digitized sounds are converted to the mixer's rate at start-up, and far above
// it their images no longer fit in memory.
static const int maximumSampleRate = 192000;
// The largest screen accepted, 50 times the 320 x 240 layout: SDL cannot make a surface much wider,
// and the display's byte count must stay within SDL's int arithmetic.
static const int maximumScreenWidth = 16000;
static const int maximumScreenHeight = 12000;
// The longest extra delay after a frame, in units of 8 ms (800 ms): a longer one would keep the
// game from answering the window's close between two frames.
static const int maximumExtraVbls = 100;
// The mixer's buffer size travels in a 16-bit field.
static const int maximumAudioBuffer = 65535;
// Magnitudes past this are kept at it: it lies beyond every option's range.
static const int64_t numberCeiling = INT64_C(1000000000000000000);

// GUARD: an option's number must be the whole argument, a decimal number with an optional sign
// (text, trailing characters, an empty argument are no number), so "12x" is not level 12 and a
// number too long for an int does not wrap into range. Returns false for anything else; a number
// whose magnitude passes numberCeiling is read as the ceiling, which every range check refuses.
static bool ReadNumber(const char *text, int64_t *value)
{
    const char *p = text;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        p++;
    if (*p < '0' || *p > '9')
        return false;
    int64_t magnitude = 0;
    for (; *p; p++)
    {
        if (*p < '0' || *p > '9')
            return false;
        // Saturated before it could overflow: at most 10^17 * 10 + 9 is ever computed.
        magnitude = magnitude > numberCeiling / 10 ? numberCeiling : magnitude * 10 + (*p - '0');
        if (magnitude > numberCeiling)
            magnitude = numberCeiling;
    }
    *value = negative ? -magnitude : magnitude;
    return true;
}

// GUARD: a size beyond what SDL can open (a huge number on the command line made SDL write past
// its own surface) is refused like the other screen-size errors.
static void CheckScreenSizeLimit(int64_t width, int64_t height, bool *hasError)
{
    if (width <= maximumScreenWidth && height <= maximumScreenHeight)
        return;
    printf("Screen size must be at most %ix%i!\n", maximumScreenWidth, maximumScreenHeight);
    *hasError = true;
}

void ResetParameters()
{
    param_debugmode = false;
    param_difficulty = 1;
    param_nowait = false;
    param_tedlevel = -1;
    fullscreen = true;
    forcegrabmouse = false;
    screenWidth = 640;
    screenHeight = 400;
    screenBits = 0;
    usedoublebuffering = true;
    extravbls = 0;
    param_joystickindex = 0;
    param_joystickhat = -1;
    param_samplerate = defaultSampleRate;
    param_audiobuffer = 2048 / (44100 / defaultSampleRate);
    param_mission = 0;
    configdir[0] = 0;
    param_ignorenumchunks = false;
}

// The help text; "%i" is the sample rate before the command line was read.
static const char helpText[] =
    "Tarnvale v1.7 ($Revision: 256 $)\n"
    "Ported to SDL by the Tarnvale developers (https://tarnvale.example.org)\n"
    "Original game by the makers of Brackmoor 3D\n"
    "\n"
    "Usage: Tarnvale [options]\n"
    "Options:\n"
    " --help                 This help page\n"
    " --tedlevel <level>     Starts the game in the given level\n"
    " --baby                 Sets the difficulty to baby for tedlevel\n"
    " --easy                 Sets the difficulty to easy for tedlevel\n"
    " --normal               Sets the difficulty to normal for tedlevel\n"
    " --hard                 Sets the difficulty to hard for tedlevel\n"
    " --nowait               Skips intro screens\n"
    " --windowed[-mouse]     Starts the game in a window [and grabs mouse]\n"
    " --res <width> <height> Sets the screen resolution\n"
    "                        (must be multiple of 320x200 or 320x240)\n"
    " --resf <w> <h>         Sets any screen resolution >= 320x200\n"
    "                        (which may result in graphic errors)\n"
    " --bits <b>             Sets the screen color depth\n"
    "                        (use this when you have palette/fading problems\n"
    "                        allowed: 8, 16, 24, 32, default: \"best\" depth)\n"
    " --nodblbuf             Don't use SDL's double buffering\n"
    " --extravbls <vbls>     Sets a delay after each frame, which may help to\n"
    "                        reduce flickering (unit is currently 8 ms, default: 0)\n"
    " --joystick <index>     Use the index-th joystick if available\n"
    "                        (-1 to disable joystick, default: 0)\n"
    " --joystickhat <index>  Enables movement with the given coolie hat\n"
    " --samplerate <rate>    Sets the sound sample rate (given in Hz, default: %i)\n"
    " --audiobuffer <size>   Sets the size of the audio buffer (-> sound latency)\n"
    "                        (given in bytes, default: 2048 / (44100 / samplerate))\n"
    " --ignorenumchunks      Ignores the number of chunks in VGAHEAD.*\n"
    "                        (may be useful for some broken mods)\n"
    " --configdir <dir>      Directory where config file and save games are stored\n"
    "                        (default: current directory)\n";

int CheckParameters(int argc, char **argv)
{
    const int sampleRateBefore = param_samplerate;
    bool hasError = false, showHelp = false;
    bool sampleRateGiven = false, audioBufferGiven = false;
    int i;

    // An option with one argument: consumes it when there is one, else prints `missing`.
    auto takeArgument = [&](const char *missing) -> const char * {
        if (++i >= argc)
        {
            printf("%s", missing);
            hasError = true;
            return nullptr;
        }
        return argv[i];
    };
    // A number in minimum ... maximum: true with it in *number; else prints `message`.
    auto numberInRange = [&](const char *text, int64_t minimum, int64_t maximum, const char *message,
                             int64_t *number) {
        if (ReadNumber(text, number) && *number >= minimum && *number <= maximum)
            return true;
        printf("%s", message);
        hasError = true;
        return false;
    };
    int64_t number;

    for (i = 1; i < argc; i++)
    {
        const char *arg = argv[i];
        const char *value;
        if (!strcmp(arg, "--quimpet"))
            param_debugmode = true;
        else if (!strcmp(arg, "--baby"))
            param_difficulty = 0;
        else if (!strcmp(arg, "--easy"))
            param_difficulty = 1;
        else if (!strcmp(arg, "--normal"))
            param_difficulty = 2;
        else if (!strcmp(arg, "--hard"))
            param_difficulty = 3;
        else if (!strcmp(arg, "--nowait"))
            param_nowait = true;
        else if (!strcmp(arg, "--tedlevel"))
        {
            // GUARD: a level number outside every data set's 0 ... 59 (a negative one would mean
            // no level and start the menu) is refused; the data set's own range is checked later.
            if ((value = takeArgument("The tedlevel option is missing the level argument!\n")) &&
                numberInRange(value, 0, NUMMAPS - 1, "The tedlevel option must be between 0 and 59!\n", &number))
                param_tedlevel = (int)number;
        }
        else if (!strcmp(arg, "--windowed"))
            fullscreen = false;
        else if (!strcmp(arg, "--windowed-mouse"))
        {
            fullscreen = false;
            forcegrabmouse = true;
        }
        else if (!strcmp(arg, "--res"))
        {
            if (i + 2 >= argc)
            {
                printf("The res option needs the width and/or the height argument!\n");
                hasError = true;
            }
            else
            {
                int64_t width = 0, height = 0;
                const bool widthNumber = ReadNumber(argv[++i], &width);
                const bool numbers = ReadNumber(argv[++i], &height) && widthNumber;
                screenWidth = (unsigned)width;
                screenHeight = (unsigned)height;
                const int64_t factor = width / 320;
                // GUARD: 0 x 0 passes the multiple test but gives no screen at all; the test is made
                // on the numbers given, so a negative or huge one cannot wrap into a valid size.
                if (!numbers || width <= 0 || width % 320 || (height != 200 * factor && height != 240 * factor))
                {
                    printf("Screen size must be a multiple of 320x200 or 320x240!\n");
                    hasError = true;
                }
                else
                    CheckScreenSizeLimit(width, height, &hasError);
            }
        }
        else if (!strcmp(arg, "--resf"))
        {
            if (i + 2 >= argc)
            {
                printf("The resf option needs the width and/or the height argument!\n");
                hasError = true;
            }
            else
            {
                int64_t width = 0, height = 0;
                const bool widthNumber = ReadNumber(argv[++i], &width);
                const bool heightNumber = ReadNumber(argv[++i], &height);
                screenWidth = (unsigned)width;
                screenHeight = (unsigned)height;
                // GUARD: the sizes are compared as the signed numbers given, so a negative one is
                // below the minimum instead of a huge unsigned size; text is no size at all.
                if (!widthNumber)
                    width = 0;
                if (!heightNumber)
                    height = 0;
                if (width < 320)
                {
                    printf("Screen width must be at least 320!\n");
                    hasError = true;
                }
                if (height < 200)
                {
                    printf("Screen height must be at least 200!\n");
                    hasError = true;
                }
                if (width >= 320 && height >= 200)
                    CheckScreenSizeLimit(width, height, &hasError);
            }
        }
        else if (!strcmp(arg, "--bits"))
        {
            if ((value = takeArgument("The bits option is missing the color depth argument!\n")))
            {
                const bool isNumber = ReadNumber(value, &number);
                screenBits = isNumber && number > 0 && number <= 32 ? (unsigned)number : 0;
                if (!isNumber || (number != 8 && number != 16 && number != 24 && number != 32))
                {
                    printf("Screen color depth must be 8, 16, 24, or 32!\n");
                    hasError = true;
                }
            }
        }
        else if (!strcmp(arg, "--nodblbuf"))
            usedoublebuffering = false;
        else if (!strcmp(arg, "--extravbls"))
        {
            if ((value = takeArgument("The extravbls option is missing the vbls argument!\n")))
            {
                if (!ReadNumber(value, &number) || number < 0)
                {
                    printf("Extravbls must be positive!\n");
                    hasError = true;
                }
                // GUARD: a delay past the ceiling slept for weeks a frame and no longer answered a
                // close request.
                else if (number > maximumExtraVbls)
                {
                    printf("Extravbls must be at most %i!\n", maximumExtraVbls);
                    hasError = true;
                }
                else
                    extravbls = (int)number;
            }
        }
        else if (!strcmp(arg, "--joystick"))
        {
            if ((value = takeArgument("The joystick option is missing the index argument!\n")) &&
                numberInRange(value, INT32_MIN, INT32_MAX, "The joystick option must be a whole number!\n", &number))
                param_joystickindex = (int)number;
        }
        else if (!strcmp(arg, "--joystickhat"))
        {
            if ((value = takeArgument("The joystickhat option is missing the index argument!\n")) &&
                numberInRange(value, INT32_MIN, INT32_MAX, "The joystickhat option must be a whole number!\n",
                              &number))
                param_joystickhat = (int)number;
        }
        else if (!strcmp(arg, "--samplerate"))
        {
            if ((value = takeArgument("The samplerate option is missing the rate argument!\n")))
            {
                const bool isNumber = ReadNumber(value, &number);
                sampleRateGiven = true;
                // GUARD: a rate of 0 would divide by zero in the buffer rule, and the mixer
                // cannot run at a rate this low (text is no rate at all).
                if (!isNumber || number < minimumSampleRate)
                {
                    printf("The sample rate must be at least %i Hz!\n", minimumSampleRate);
                    hasError = true;
                }
                // GUARD: a rate so high that the converted digitized sounds would exhaust memory.
                else if (number > maximumSampleRate)
                {
                    printf("The sample rate must be at most %i Hz!\n", maximumSampleRate);
                    hasError = true;
                }
                else
                    param_samplerate = (int)number;
            }
        }
        else if (!strcmp(arg, "--audiobuffer"))
        {
            // GUARD: a size the mixer's 16-bit field cannot hold, or none at all, is refused.
            if ((value = takeArgument("The audiobuffer option is missing the size argument!\n")) &&
                numberInRange(value, 1, maximumAudioBuffer, "The audio buffer size must be between 1 and 65535!\n",
                              &number))
            {
                param_audiobuffer = (int)number;
                audioBufferGiven = true;
            }
        }
        else if (!strcmp(arg, "--mission"))
        {
            if ((value = takeArgument("The mission option is missing the mission argument!\n")) &&
                numberInRange(value, 0, 3, "The mission option must be between 0 and 3!\n", &number))
                param_mission = (int)number;
        }
        else if (!strcmp(arg, "--configdir"))
        {
            if ((value = takeArgument("The configdir option is missing the dir argument!\n")))
            {
                size_t len = strlen(value);
                if (len + 2 > sizeof configdir)
                {
                    // The directory is not stored: with its separator it would not fit.
                    printf("The config directory is too long!\n");
                    hasError = true;
                }
                else if (len == 0)
                {
                    // GUARD: an empty directory means the current one, not the root "/".
                    configdir[0] = 0;
                }
                else
                {
                    memcpy(configdir, value, len + 1);
                    if (configdir[len - 1] != '/' && configdir[len - 1] != '\\')
                    {
                        configdir[len] = '/';
                        configdir[len + 1] = 0;
                    }
                }
            }
        }
        else if (!strcmp(arg, "--ignorenumchunks"))
            param_ignorenumchunks = true;
        else if (!strcmp(arg, "--help"))
            showHelp = true;
        else
            hasError = true;
    }

    if (hasError || showHelp)
    {
        if (hasError)
            printf("\n");
        printf(helpText, sampleRateBefore);
        fflush(stdout);
        EndProgram(1);
    }

    if (sampleRateGiven && !audioBufferGiven)
    {
        // GUARD: above 44100 Hz the divisor 44100 / rate is 0; the buffer stays at 2048 bytes.
        if (param_samplerate <= 44100)
            param_audiobuffer = 2048 / (44100 / param_samplerate);
        else
            param_audiobuffer = 2048;
    }
    return i;
}
