// The command line: every option, its messages, the help text and the exit code.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "frame/command_line.h"
#include "frame/quit.h"

namespace {

// What one run of the parser did: its output, and the exit code if it ended the program.
struct ParseResult
{
    // Everything the run wrote to standard output, with the option messages and the help text
    // still joined together.
    std::string output;
    bool exited = false;
    // Has a meaning only when exited is true; a run that returns normally leaves it at 0.
    int exitCode = 0;
};

// Runs CheckParameters as main would and reports how it ended. The option globals are reset at the
// start and not at the end, so after the call a test can read what this run stored, even when the
// run ended in a quit.
ParseResult Parse(std::vector<std::string> args)
{
    ResetParameters();
    std::vector<char *> argv;
    // argv entries are char *, so the program name has to be a writable array and not a string
    // literal.
    static char program[] = "tarnvale";
    argv.push_back(program);
    // The loop variable must be a reference: argv keeps pointers into the strings of args, and
    // pointers into loop copies would dangle.
    for (std::string &a : args)
        argv.push_back(a.data());
    // The closing null matches the argv of main and is left out of the count: for one option argv
    // holds three entries and the count passed is 2.
    argv.push_back(nullptr);

    ParseResult result;
    // With this handler a quit arrives as a QuitCalled exception, so a run that ends the program
    // can be examined and the test process lives on.
    QuitHandler previous = SetQuitHandler(QuitThrowingHandler);
    testing::internal::CaptureStdout();
    try
    {
        CheckParameters((int)argv.size() - 1, argv.data());
    }
    catch (const QuitCalled &quit)
    {
        result.exited = true;
        result.exitCode = quit.exitCode;
    }
    // Reached on both the normal and the thrown path. The capture must be closed before the next
    // Parse, because googletest allows one stdout capture at a time.
    result.output = testing::internal::GetCapturedStdout();
    SetQuitHandler(previous);
    return result;
}

// The help text after the three heading lines (version and the two credit lines), with the
// default sample rate filled in.
const char helpBody[] =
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
    " --samplerate <rate>    Sets the sound sample rate (given in Hz, default: 44100)\n"
    " --audiobuffer <size>   Sets the size of the audio buffer (-> sound latency)\n"
    "                        (given in bytes, default: 2048 / (44100 / samplerate))\n"
    " --ignorenumchunks      Ignores the number of chunks in VGAHEAD.*\n"
    "                        (may be useful for some broken mods)\n"
    " --configdir <dir>      Directory where config file and save games are stored\n"
    "                        (default: current directory)\n";

// Splits the help text off the messages before it: returns the messages, checks the heading.
std::string MessagesBeforeHelp(const std::string &output)
{
    // Searched for and not expected at position 0, because the messages of the failed options are
    // printed before the heading.
    size_t start = output.find("Tarnvale v1.7 ($Revision: 256 $)\n");
    EXPECT_NE(start, std::string::npos) << output;
    // EXPECT_NE does not stop the function. Without this return the offsets below would be
    // computed from npos and mean nothing.
    if (start == std::string::npos)
        return output;
    // Two credit lines of our own wording follow the version line, then the fixed body.
    size_t afterVersion = output.find('\n', start) + 1;
    // Each search starts just past the previous newline, so the differences checked below count a
    // line together with its newline; a difference of 1 would be an empty line.
    size_t afterCredit1 = output.find('\n', afterVersion) + 1;
    size_t afterCredit2 = output.find('\n', afterCredit1) + 1;
    EXPECT_GT(afterCredit1 - afterVersion, 1u) << "first credit line is empty";
    EXPECT_GT(afterCredit2 - afterCredit1, 1u) << "second credit line is empty";
    // The comparison runs to the end of the output, so anything printed after the help text also
    // fails here.
    EXPECT_EQ(output.substr(afterCredit2), helpBody);
    return output.substr(0, start);
}

TEST(CommandLine, NoArgumentsKeepsTheDefaults)
{
    // These values are the base line for the other tests: a case that sets an option to its
    // default, such as difficulty 1 for --easy, cannot by itself show that the option was stored.
    ParseResult r = Parse({});
    EXPECT_FALSE(r.exited);
    EXPECT_EQ(r.output, "");
    EXPECT_TRUE(fullscreen);
    EXPECT_EQ(screenWidth, 640u);
    EXPECT_EQ(screenHeight, 400u);
    EXPECT_EQ(screenBits, 0u);
    EXPECT_TRUE(usedoublebuffering);
    EXPECT_EQ(param_joystickindex, 0);
    EXPECT_EQ(param_joystickhat, -1);
    EXPECT_EQ(param_samplerate, 44100);
    EXPECT_EQ(param_audiobuffer, 2048);
    EXPECT_EQ(param_tedlevel, -1);
    EXPECT_EQ(param_difficulty, 1);
    EXPECT_FALSE(param_nowait);
    EXPECT_FALSE(param_debugmode);
    EXPECT_EQ(extravbls, 0);
    EXPECT_STREQ(configdir, "");
}

TEST(CommandLine, HelpAloneHasNoBlankLineBeforeIt)
{
    ParseResult r = Parse({"--help"});
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 1);
    // An empty result means that the version line is the very first thing printed, without the
    // blank line that the error paths put before it.
    EXPECT_EQ(MessagesBeforeHelp(r.output), "");
}

TEST(CommandLine, UnknownOptionGivesBlankLineThenHelp)
{
    ParseResult r = Parse({"--fly"});
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 1);
    // The lone newline is the blank line before the help; an unknown option gets no message that
    // names it.
    EXPECT_EQ(MessagesBeforeHelp(r.output), "\n");
}

TEST(CommandLine, HelpShowsTheBuiltInRateWhateverWasGiven)
{
    ParseResult r = Parse({"--samplerate", "22050", "--help"});
    // The check sits inside MessagesBeforeHelp: helpBody has 44100 written in, so a help text that
    // showed the 22050 given here would differ from it.
    EXPECT_EQ(MessagesBeforeHelp(r.output), "");
}

// Options that only set something.
struct SettingCase
{
    std::vector<std::string> args;
    // Reads the option globals, so it must be called after Parse and before the next Parse resets
    // them.
    std::function<bool()> check;
    // Label printed on failure, since the lambda itself cannot be shown.
    const char *what;
};

TEST(CommandLine, SwitchesAndValuesAreStored)
{
    // Parse resets the globals, so no case sees the values of the one before. The sizes for --res
    // are a common factor times one of the two base sizes: 960x600 is 3 times 320x200, 960x720 is
    // 3 times 320x240, and the maximum 16000x12000 is 50 times 320x240. --easy follows --hard
    // because 1 is also the default, and only a changed value shows that the later option wins.
    const SettingCase cases[] = {
        {{"--quimpet"}, [] { return param_debugmode; }, "debug mode"},
        {{"--baby"}, [] { return param_difficulty == 0; }, "baby"},
        {{"--hard", "--easy"}, [] { return param_difficulty == 1; }, "easy (last wins)"},
        {{"--normal"}, [] { return param_difficulty == 2; }, "normal"},
        {{"--hard"}, [] { return param_difficulty == 3; }, "hard"},
        {{"--nowait"}, [] { return param_nowait; }, "nowait"},
        {{"--tedlevel", "23"}, [] { return param_tedlevel == 23; }, "tedlevel"},
        {{"--tedlevel", "0"}, [] { return param_tedlevel == 0; }, "tedlevel 0"},
        {{"--tedlevel", "59"}, [] { return param_tedlevel == 59; }, "tedlevel 59"},
        {{"--tedlevel", "+7"}, [] { return param_tedlevel == 7; }, "tedlevel with a plus sign"},
        {{"--tedlevel", "007"}, [] { return param_tedlevel == 7; }, "tedlevel with leading zeros"},
        {{"--windowed"}, [] { return !fullscreen && !forcegrabmouse; }, "windowed"},
        {{"--windowed-mouse"}, [] { return !fullscreen && forcegrabmouse; }, "windowed-mouse"},
        {{"--res", "960", "600"}, [] { return screenWidth == 960 && screenHeight == 600; }, "res 960x600"},
        {{"--res", "960", "720"}, [] { return screenWidth == 960 && screenHeight == 720; }, "res 960x720"},
        {{"--res", "320", "240"}, [] { return screenWidth == 320 && screenHeight == 240; }, "res 320x240"},
        {{"--resf", "1024", "768"}, [] { return screenWidth == 1024 && screenHeight == 768; }, "resf"},
        {{"--resf", "320", "200"}, [] { return screenWidth == 320 && screenHeight == 200; }, "resf minimum"},
        {{"--res", "16000", "12000"}, [] { return screenWidth == 16000 && screenHeight == 12000; }, "res maximum"},
        {{"--resf", "16000", "12000"}, [] { return screenWidth == 16000 && screenHeight == 12000; }, "resf maximum"},
        {{"--bits", "8"}, [] { return screenBits == 8; }, "bits 8"},
        {{"--bits", "32"}, [] { return screenBits == 32; }, "bits 32"},
        {{"--nodblbuf"}, [] { return !usedoublebuffering; }, "nodblbuf"},
        {{"--extravbls", "0"}, [] { return extravbls == 0; }, "extravbls 0"},
        {{"--extravbls", "3"}, [] { return extravbls == 3; }, "extravbls 3"},
        {{"--extravbls", "100"}, [] { return extravbls == 100; }, "extravbls ceiling"},
        {{"--joystick", "-2147483648"}, [] { return param_joystickindex == INT32_MIN; }, "joystick lowest int"},
        {{"--audiobuffer", "1"}, [] { return param_audiobuffer == 1; }, "audiobuffer 1"},
        {{"--audiobuffer", "65535"}, [] { return param_audiobuffer == 65535; }, "audiobuffer 65535"},
        {{"--joystick", "-1"}, [] { return param_joystickindex == -1; }, "joystick -1"},
        {{"--joystick", "7"}, [] { return param_joystickindex == 7; }, "joystick unchecked here"},
        {{"--joystickhat", "2"}, [] { return param_joystickhat == 2; }, "joystickhat"},
        {{"--mission", "3"}, [] { return param_mission == 3; }, "mission"},
        {{"--ignorenumchunks"}, [] { return param_ignorenumchunks; }, "ignorenumchunks"},
        {{"--configdir", "saves"}, [] { return !strcmp(configdir, "saves/"); }, "configdir gets a /"},
        {{"--configdir", "saves/"}, [] { return !strcmp(configdir, "saves/"); }, "configdir kept"},
        {{"--configdir", "c:\\saves\\"}, [] { return !strcmp(configdir, "c:\\saves\\"); }, "backslash kept"},
        {{"--configdir", ""}, [] { return !strcmp(configdir, ""); }, "empty configdir is the current one"},
    };
    // A good option must do three things: let the parser return, print nothing, and leave its
    // value in the globals.
    for (const SettingCase &c : cases)
    {
        ParseResult r = Parse(c.args);
        EXPECT_FALSE(r.exited) << c.what << "\n" << r.output;
        EXPECT_EQ(r.output, "") << c.what;
        EXPECT_TRUE(c.check()) << c.what;
    }
}

// Options that fail: the messages printed before the blank line and the help text.
struct ErrorCase
{
    std::vector<std::string> args;
    // The option messages alone, each with its newline. The blank line before the help is not part
    // of it; ExpectErrors adds that.
    const char *messages;
};

// Each case ends the program with code 1, its messages, a blank line and the help text.
template <size_t N>
void ExpectErrors(const ErrorCase (&cases)[N])
{
    // The array is taken by reference so that its length N is deduced, and a table can grow
    // without a count to keep in step.
    for (const ErrorCase &c : cases)
    {
        ParseResult r = Parse(c.args);
        EXPECT_TRUE(r.exited) << c.messages;
        EXPECT_EQ(r.exitCode, 1) << c.messages;
        // The arguments are quoted so that an empty string or a leading space, as in ' 5', can be
        // seen in a failure report.
        std::string args;
        for (const std::string &a : c.args)
            args += "'" + a + "' ";
        // The added newline is the blank line between the last message and the help text.
        EXPECT_EQ(MessagesBeforeHelp(r.output), std::string(c.messages) + "\n") << args;
    }
}

TEST(CommandLine, EveryMessageOfTheOptionTable)
{
    // Refused sizes are picked to break one rule at a time. 960x700 has a good width, but a factor
    // of 3 needs a height of 600 or 720. 16320x10200 is 51 times 320x200, and
    // 2147483520x1342177200 is 6710886 times 320x200, so both are proper multiples and fail on the
    // maximum alone.
    const ErrorCase cases[] = {
        {{"--tedlevel"}, "The tedlevel option is missing the level argument!\n"},
        {{"--res"}, "The res option needs the width and/or the height argument!\n"},
        {{"--res", "1000", "600"}, "Screen size must be a multiple of 320x200 or 320x240!\n"},
        {{"--res", "960", "700"}, "Screen size must be a multiple of 320x200 or 320x240!\n"},
        {{"--res", "0", "0"}, "Screen size must be a multiple of 320x200 or 320x240!\n"},
        {{"--resf"}, "The resf option needs the width and/or the height argument!\n"},
        {{"--resf", "300", "200"}, "Screen width must be at least 320!\n"},
        {{"--resf", "320", "199"}, "Screen height must be at least 200!\n"},
        {{"--resf", "10", "10"}, "Screen width must be at least 320!\nScreen height must be at least 200!\n"},
        // Negative sizes are below the minimum, not huge unsigned sizes.
        {{"--resf", "-320", "-200"}, "Screen width must be at least 320!\nScreen height must be at least 200!\n"},
        // Sizes beyond what SDL can open.
        {{"--res", "16320", "10200"}, "Screen size must be at most 16000x12000!\n"},
        {{"--res", "2147483520", "1342177200"}, "Screen size must be at most 16000x12000!\n"},
        {{"--resf", "16001", "200"}, "Screen size must be at most 16000x12000!\n"},
        {{"--resf", "320", "12001"}, "Screen size must be at most 16000x12000!\n"},
        {{"--bits"}, "The bits option is missing the color depth argument!\n"},
        {{"--bits", "15"}, "Screen color depth must be 8, 16, 24, or 32!\n"},
        {{"--extravbls"}, "The extravbls option is missing the vbls argument!\n"},
        {{"--extravbls", "-1"}, "Extravbls must be positive!\n"},
        {{"--joystick"}, "The joystick option is missing the index argument!\n"},
        {{"--joystickhat"}, "The joystickhat option is missing the index argument!\n"},
        {{"--samplerate"}, "The samplerate option is missing the rate argument!\n"},
        {{"--samplerate", "0"}, "The sample rate must be at least 8000 Hz!\n"},
        {{"--samplerate", "7999"}, "The sample rate must be at least 8000 Hz!\n"},
        {{"--samplerate", "192001"}, "The sample rate must be at most 192000 Hz!\n"},
        {{"--samplerate", "2000000000"}, "The sample rate must be at most 192000 Hz!\n"},
        {{"--audiobuffer"}, "The audiobuffer option is missing the size argument!\n"},
        {{"--mission"}, "The mission option is missing the mission argument!\n"},
        {{"--mission", "-1"}, "The mission option must be between 0 and 3!\n"},
        {{"--mission", "4"}, "The mission option must be between 0 and 3!\n"},
        {{"--configdir"}, "The configdir option is missing the dir argument!\n"},
        {{"--configdir", std::string(255, 'd')}, "The config directory is too long!\n"},
        // One number after --res: the message, then the number is read as an (unknown) option.
        {{"--res", "640"}, "The res option needs the width and/or the height argument!\n"},
        // Parsing goes on to the end: every message shows.
        {{"--bits", "7", "--mission", "9", "--tedlevel"},
         "Screen color depth must be 8, 16, 24, or 32!\nThe mission option must be between 0 and 3!\n"
         "The tedlevel option is missing the level argument!\n"},
    };
    ExpectErrors(cases);
}

// A value that is not wholly a number in the option's range (text, trailing characters, a sign
// alone, a number that does not fit) gets that option's own message.
TEST(CommandLine, NumbersMustBeWholeAndInRange)
{
    // Twenty digits, more than an unsigned 64-bit integer can hold, so the conversion itself must
    // notice the overflow.
    const std::string huge = "99999999999999999999";
    // Several numbers would look valid if they were cut to 32 bits: 4294967296 would become 0,
    // 4294967616 would become 320 and 4294967304 would become 8. Where an option has separate
    // messages for its two ends, text gets the lower one and a number that is too large gets the
    // upper one: "44100Hz" is answered with "at least 8000 Hz", the twenty-digit number with "at
    // most 192000 Hz".
    const ErrorCase cases[] = {
        {{"--tedlevel", "abc"}, "The tedlevel option must be between 0 and 59!\n"},
        {{"--tedlevel", "12x"}, "The tedlevel option must be between 0 and 59!\n"},
        {{"--tedlevel", "-1"}, "The tedlevel option must be between 0 and 59!\n"},
        {{"--tedlevel", "60"}, "The tedlevel option must be between 0 and 59!\n"},
        {{"--tedlevel", huge}, "The tedlevel option must be between 0 and 59!\n"},
        {{"--tedlevel", ""}, "The tedlevel option must be between 0 and 59!\n"},
        {{"--tedlevel", " 5"}, "The tedlevel option must be between 0 and 59!\n"},
        {{"--tedlevel", "-"}, "The tedlevel option must be between 0 and 59!\n"},
        {{"--tedlevel", "4294967296"}, "The tedlevel option must be between 0 and 59!\n"},
        {{"--res", "4294967616", "200"}, "Screen size must be a multiple of 320x200 or 320x240!\n"},
        {{"--res", "640", "400x"}, "Screen size must be a multiple of 320x200 or 320x240!\n"},
        {{"--res", "-320", "-200"}, "Screen size must be a multiple of 320x200 or 320x240!\n"},
        {{"--res", "wide", "tall"}, "Screen size must be a multiple of 320x200 or 320x240!\n"},
        {{"--res", huge, "200"}, "Screen size must be a multiple of 320x200 or 320x240!\n"},
        {{"--resf", "abc", "200"}, "Screen width must be at least 320!\n"},
        {{"--resf", "320", "2e2"}, "Screen height must be at least 200!\n"},
        {{"--resf", "4294967616", "200"}, "Screen size must be at most 16000x12000!\n"},
        {{"--bits", "4294967304"}, "Screen color depth must be 8, 16, 24, or 32!\n"},
        {{"--bits", "8.0"}, "Screen color depth must be 8, 16, 24, or 32!\n"},
        {{"--extravbls", "abc"}, "Extravbls must be positive!\n"},
        {{"--extravbls", "101"}, "Extravbls must be at most 100!\n"},
        {{"--extravbls", "2147483647"}, "Extravbls must be at most 100!\n"},
        {{"--extravbls", huge}, "Extravbls must be at most 100!\n"},
        {{"--joystick", "first"}, "The joystick option must be a whole number!\n"},
        {{"--joystick", "2147483648"}, "The joystick option must be a whole number!\n"},
        {{"--joystickhat", "1.5"}, "The joystickhat option must be a whole number!\n"},
        {{"--samplerate", "44100Hz"}, "The sample rate must be at least 8000 Hz!\n"},
        {{"--samplerate", huge}, "The sample rate must be at most 192000 Hz!\n"},
        {{"--samplerate", "4294967296"}, "The sample rate must be at most 192000 Hz!\n"},
        {{"--audiobuffer", "0"}, "The audio buffer size must be between 1 and 65535!\n"},
        {{"--audiobuffer", "-2048"}, "The audio buffer size must be between 1 and 65535!\n"},
        {{"--audiobuffer", "65536"}, "The audio buffer size must be between 1 and 65535!\n"},
        {{"--audiobuffer", "big"}, "The audio buffer size must be between 1 and 65535!\n"},
        {{"--mission", "1x"}, "The mission option must be between 0 and 3!\n"},
        {{"--mission", huge}, "The mission option must be between 0 and 3!\n"},
    };
    ExpectErrors(cases);
    // A refused value is not taken: the start stays as it would be without it.
    Parse({"--tedlevel", "60"});
    // -1 is the value after a reset, so it shows that the level was never assigned. The same holds
    // for the 0 of extravbls below.
    EXPECT_EQ(param_tedlevel, -1);
    Parse({"--tedlevel", "12x"});
    EXPECT_EQ(param_tedlevel, -1);
    Parse({"--extravbls", "2147483647"});
    EXPECT_EQ(extravbls, 0);
}

// The counterpart of the refused level above: a depth or size that is a whole number but not an
// allowed one is reported and still ends up in the globals. Code that reads these globals after a
// failed parse must not take them for checked values.
TEST(CommandLine, FailedValuesAreStillStoredAndConsumed)
{
    Parse({"--bits", "15"});
    // Can be read after the quit because Parse resets the globals at its start and leaves them
    // alone when it catches the exception.
    EXPECT_EQ(screenBits, 15u);
    Parse({"--res", "1000", "600"});
    EXPECT_EQ(screenWidth, 1000u);
    // The two numbers were consumed: only the size message, no unknown-option error after it.
    ParseResult r = Parse({"--res", "1000", "600", "--nowait"});
    // Shows that parsing went on past the two numbers and reached the option behind them.
    EXPECT_TRUE(param_nowait);
    // The first newline ends the message and the second is the blank line. A number left over and
    // read as an unknown option would not change the text before the help, but --nowait above must
    // still be reached.
    EXPECT_EQ(MessagesBeforeHelp(r.output), "Screen size must be a multiple of 320x200 or 320x240!\n\n");
}

TEST(CommandLine, ResWithOneArgumentParsesWhatFollowsAsOptions)
{
    // "--nowait" is not taken as the width: it is still parsed as an option.
    ParseResult r = Parse({"--res", "--nowait"});
    // The missing size still counts as an error, so the run ends in the help text although
    // --nowait was accepted.
    EXPECT_TRUE(r.exited);
    EXPECT_TRUE(param_nowait);
    // The width stays at its default, since nothing was taken as a size.
    EXPECT_EQ(screenWidth, 640u);
}

TEST(CommandLine, ConfigDirectoryLengthLimit)
{
    // 254 characters plus the appended "/" and the terminator fill the 256 bytes exactly.
    std::string longest(254, 'd');
    // 254 + 1 + 1 = 256 bytes. One more character, as in the refused case below, would need 257.
    ParseResult ok = Parse({"--configdir", longest});
    EXPECT_FALSE(ok.exited);
    EXPECT_EQ(std::string(configdir), longest + "/");

    ParseResult refused = Parse({"--configdir", std::string(255, 'd')});
    EXPECT_TRUE(refused.exited);
    // Parse cleared the directory of the accepted run first, so an empty string here means that
    // the second run stored nothing, not even a shortened name.
    EXPECT_STREQ(configdir, "") << "a refused directory is not stored";
}

// Without --audiobuffer the size is 2048 / (44100 / rate) in whole-number division: 22050 gives
// 2048 / 2 = 1024, 30000 gives 2048 / 1 = 2048, and 8000 gives 2048 / 5 = 409. Above 44100 the
// inner quotient is 0 and cannot be divided by, so the size stays at 2048.
TEST(CommandLine, AudioBufferFollowsTheSampleRate)
{
    struct
    {
        std::vector<std::string> args;
        // The expected globals after the run. When --audiobuffer is given its value wins, whether
        // it comes before or after --samplerate, so the derived size can be settled only once both
        // options are known.
        int rate, buffer;
    } cases[] = {
        {{"--samplerate", "22050"}, 22050, 1024},
        {{"--samplerate", "11025"}, 11025, 512},
        {{"--samplerate", "44100"}, 44100, 2048},
        {{"--samplerate", "30000"}, 30000, 2048},
        {{"--samplerate", "8000"}, 8000, 2048 / 5},
        {{"--samplerate", "48000"}, 48000, 2048},   // above 44100: the buffer stays 2048
        {{"--samplerate", "96000"}, 96000, 2048},
        {{"--samplerate", "192000"}, 192000, 2048},
        {{"--samplerate", "22050", "--audiobuffer", "4096"}, 22050, 4096},
        {{"--audiobuffer", "4096", "--samplerate", "11025"}, 11025, 4096},
        {{"--audiobuffer", "512"}, 44100, 512},
    };
    for (const auto &c : cases)
    {
        ParseResult r = Parse(c.args);
        EXPECT_FALSE(r.exited) << r.output;
        EXPECT_EQ(param_samplerate, c.rate) << c.args[1];
        // The argument printed on failure is the first value of the case, which is the buffer size
        // and not the rate where --audiobuffer comes first.
        EXPECT_EQ(param_audiobuffer, c.buffer) << c.args[1];
    }
}

} // namespace
