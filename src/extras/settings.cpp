// The settings file tarnvale.ini: a table of settings, a line parser and a writer that keeps the
// user's own lines.
#include "extras/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "data/cache.h"

const char settingsname[] = "tarnvale.ini";

// Constant initialisation: the defaults are in the values before any static initialiser runs.
template <std::size_t... Index>
static constexpr settingvalues_t DefaultValues(std::index_sequence<Index...>)
{
    return settingvalues_t{{settinginfo[Index].defaultvalue...}};
}
#if defined(__clang__)
[[clang::require_constant_initialization]]
#endif
settingvalues_t settingvalues = DefaultValues(std::make_index_sequence<NUMSETTINGS>());

static void StoreValue(setting_t setting, int value)
{
    settingvalues.value[setting].store(value, std::memory_order_relaxed);
}

static bool settingchanged;     // a setting was changed since the file was read
static bool settingsfilefound;  // the file existed when it was read
static bool settingsrefused;    // the file is there but was not read: it is not written either
static std::string settingspath;

// The settings file is small; anything larger is not ours and is not read.
static constexpr long MaxSettingsFileSize = 64 * 1024;

static std::string Trim(const std::string &text)
{
    std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The index of `word` among the '|'-separated `choices`, or -1.
static int ChoiceIndex(const char *choices, const std::string &word)
{
    int index = 0;
    const char *start = choices;
    for (;;)
    {
        const char *end = std::strchr(start, '|');
        std::size_t length = end ? (std::size_t)(end - start) : std::strlen(start);
        if (word.size() == length && word.compare(0, length, start, length) == 0)
            return index;
        if (!end)
            return -1;
        start = end + 1;
        index++;
    }
}

// The word of choice `index`.
static std::string ChoiceWord(const char *choices, int index)
{
    const char *start = choices;
    for (int i = 0; i < index; i++)
        start = std::strchr(start, '|') + 1;
    const char *end = std::strchr(start, '|');
    return end ? std::string(start, end) : std::string(start);
}

static std::string ValueText(setting_t setting)
{
    const settinginfo_t &info = settinginfo[setting];
    int value = SettingValue(setting);
    switch (info.kind)
    {
    case sk_onoff:
        return value ? "on" : "off";
    case sk_choice:
        return ChoiceWord(info.choices, value);
    case sk_number:
        if (info.choices && value == info.min)
            return info.choices;
        break;
    }
    return std::to_string(value);
}

// Reads `text` as the value of `setting`; false when it is not one of its values.
static bool ParseValue(setting_t setting, const std::string &text, int *value)
{
    const settinginfo_t &info = settinginfo[setting];
    switch (info.kind)
    {
    case sk_onoff:
        if (text == "on" || text == "1" || text == "yes" || text == "true")
            *value = 1;
        else if (text == "off" || text == "0" || text == "no" || text == "false")
            *value = 0;
        else
            return false;
        return true;
    case sk_choice:
        *value = ChoiceIndex(info.choices, text);
        return *value >= 0;
    case sk_number:
    {
        if (info.choices && text == info.choices)
        {
            *value = info.min;
            return true;
        }
        if (text.empty() || text.size() > 9)
            return false;
        std::size_t start = text[0] == '-' ? 1 : 0;
        if (start == text.size() || text.find_first_not_of("0123456789", start) != std::string::npos)
            return false;
        long number = std::strtol(text.c_str(), nullptr, 10);
        // A number setting with a word for its lowest value takes that value by the word only.
        const long least = info.choices ? info.min + 1 : info.min;
        if (number < least || number > info.max)
            return false;
        *value = (int)number;
        return true;
    }
    }
    return false;
}

// What a setting takes, for the message about a bad value.
static std::string Expected(setting_t setting)
{
    const settinginfo_t &info = settinginfo[setting];
    switch (info.kind)
    {
    case sk_onoff:
        return "on or off";
    case sk_choice:
    {
        std::string words;
        for (int i = 0; i <= info.max; i++)
            words += (i ? (i == info.max ? " or " : ", ") : "") + ChoiceWord(info.choices, i);
        return words;
    }
    case sk_number:
        break;
    }
    if (info.choices)
        return std::string(info.choices) + " or a whole number from " + std::to_string(info.min + 1) + " to " +
               std::to_string(info.max);
    return "a whole number from " + std::to_string(info.min) + " to " + std::to_string(info.max);
}

static int FindSetting(const std::string &key)
{
    for (int i = 0; i < NUMSETTINGS; i++)
        if (key == settinginfo[i].key)
            return i;
    return -1;
}

// Splits a line into key and value; false for a blank or comment line. `hasEquals` tells a line
// without '=' from a comment.
static bool SplitLine(const std::string &line, std::string *key, std::string *value, bool *hasEquals)
{
    std::string trimmed = Trim(line);
    *hasEquals = false;
    if (trimmed.empty() || trimmed[0] == '#' || trimmed[0] == ';')
        return false;
    std::size_t equals = trimmed.find('=');
    if (equals == std::string::npos)
        return true;
    *hasEquals = true;
    *key = Trim(trimmed.substr(0, equals));
    *value = Trim(trimmed.substr(equals + 1));
    return true;
}

// The lines of `text`, without their '\n' (a last line without one counts too).
static std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void SettingsReset()
{
    for (int i = 0; i < NUMSETTINGS; i++)
        StoreValue((setting_t)i, settinginfo[i].defaultvalue);
    settingchanged = false;
    settingsfilefound = false;
    settingsrefused = false;
    settingspath.clear();
}

// `text` as a message shows it: control characters (a NUL among them) as \xHH, so nothing is cut or
// unseen.
static std::string Visible(const std::string &text)
{
    std::string shown;
    for (unsigned char c : text)
    {
        if (c < 0x20 || c == 0x7F)
        {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
        }
        else
            shown += static_cast<char>(c);
    }
    return shown;
}

// The UTF-8 byte-order mark some editors put at the start of a text file.
static const char ByteOrderMark[] = "\xEF\xBB\xBF";

int SettingsParse(const std::string &text, const std::string &path)
{
    int reported = 0;
    int lineNumber = 0;
    int setonline[NUMSETTINGS] = {};  // the line that set each setting, 0 for none yet
    const bool marked = text.compare(0, 3, ByteOrderMark) == 0;
    std::string before;  // the line before this one, trimmed
    for (const std::string &line : SplitLines(marked ? text.substr(3) : text))
    {
        lineNumber++;
        const std::string previous = before;
        before = Trim(line);
        std::string key, value;
        bool hasEquals;
        if (!SplitLine(line, &key, &value, &hasEquals))
            continue;
        std::string problem;
        int setting = -1;
        int parsed = 0;
        if (!hasEquals)
            problem = "a line of the form \"key = value\" is expected, not \"" + Visible(Trim(line)) + "\"";
        else if ((setting = FindSetting(key)) < 0)
            problem = "unknown setting \"" + Visible(key) + "\"";
        else if (!ParseValue((setting_t)setting, value, &parsed))
        {
            // Say what the setting really keeps: the value an earlier line gave it, or its default.
            const std::string kept = ValueText((setting_t)setting);
            problem = "\"" + key + "\" takes " + Expected((setting_t)setting) + ", not \"" + Visible(value) + "\"; " +
                      (setonline[setting] ? "it keeps " + kept + " from line " + std::to_string(setonline[setting])
                                          : "it keeps its default, " + kept);
        }
        if (!problem.empty())
        {
            fprintf(stderr, "%s:%d: %s\n", path.c_str(), lineNumber, problem.c_str());
            reported++;
            continue;
        }
        if (setonline[setting])
        {
            // A key set twice: the later line wins (the writer gives every such line the value).
            fprintf(stderr, "%s:%d: \"%s\" was already set on line %d; this later value, %s, is used\n",
                    path.c_str(), lineNumber, key.c_str(), setonline[setting], value.c_str());
            reported++;
        }
        setonline[setting] = lineNumber;
        // QUIRK: a "max_fps = 0" under the first writers' comment is the default they wrote (no cap
        // then), not the player's choice: it is read as today's default, the display's rate. The
        // writer puts today's comment above it, so a 0 the player writes later is kept.
        if (setting == set_max_fps && parsed == 0 && previous == kOldMaxFpsComment)
            parsed = settinginfo[set_max_fps].defaultvalue;
        StoreValue((setting_t)setting, parsed);
    }
    return reported;
}

// What reading the settings file found.
enum settingsread_t
{
    sr_read,      // a plain file, read whole
    sr_missing,   // no file of that name (ENOENT, and no link of that name either)
    sr_toolarge,  // a plain file larger than MaxSettingsFileSize: not ours
    sr_refused    // there but not readable: `why` says what is wrong
};

// The kind of a file that is not a plain one, for the message.
static const char *FileKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder, not a file";
    if (S_ISFIFO(mode))
        return "a FIFO, not a plain file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device, not a plain file";
    if (S_ISSOCK(mode))
        return "a socket, not a plain file";
    return "not a plain file";
}

// Reads the plain file at `path` of at most MaxSettingsFileSize bytes. Only a name that is not there at
// all is missing; anything else that keeps the file from being read is refused with the reason. A
// FIFO or a device is refused by its kind before it is opened, and the open does not wait, so neither
// can hold the start up.
static settingsread_t ReadSettingsFile(const std::string &path, std::string *text, std::string *why)
{
    struct stat link, info;
    if (lstat(path.c_str(), &link) != 0)
    {
        if (errno == ENOENT)
            return sr_missing;
        *why = std::strerror(errno);
        return sr_refused;
    }
    if (stat(path.c_str(), &info) != 0)
    {
        const int error = errno;
        if (S_ISLNK(link.st_mode) && error == ENOENT)
            *why = "a link to nothing";
        else if (error == ELOOP)
            *why = "a loop of links";
        else
            *why = std::strerror(error);
        return sr_refused;
    }
    if (!S_ISREG(info.st_mode))
    {
        *why = FileKind(info.st_mode);
        return sr_refused;
    }
    int handle = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle < 0)
    {
        *why = std::strerror(errno);
        return sr_refused;
    }
    // GUARD: the name may have been changed between the look and the open; the open file decides.
    if (fstat(handle, &info) != 0 || !S_ISREG(info.st_mode))
    {
        *why = S_ISREG(info.st_mode) ? std::strerror(errno) : FileKind(info.st_mode);
        close(handle);
        return sr_refused;
    }
    if (info.st_size > MaxSettingsFileSize)
    {
        close(handle);
        return sr_toolarge;
    }
    text->assign((std::size_t)info.st_size, '\0');
    std::size_t done = 0;
    while (done < text->size())
    {
        ssize_t got = read(handle, &(*text)[done], text->size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            *why = std::strerror(errno);
            close(handle);
            return sr_refused;
        }
        if (got == 0)
            break;
        done += (std::size_t)got;
    }
    text->resize(done);
    close(handle);
    return sr_read;
}

void SettingsStartup(const char *dir)
{
    SettingsReset();
    std::string folder = dir ? dir : "";
    // A configuration directory given with a trailing slash names the file without a doubled one.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    settingspath = folder.empty() ? std::string(settingsname) : folder + (folder == "/" ? "" : "/") + settingsname;
    std::string text, why;
    switch (ReadSettingsFile(settingspath, &text, &why))
    {
    case sr_missing:
        return;
    case sr_toolarge:
        // GUARD: a huge file is not a settings file of ours; it is neither read nor written over.
        settingsfilefound = true;
        settingsrefused = true;
        fprintf(stderr, "%s: larger than %ld bytes, not read; every setting keeps its default\n",
                settingspath.c_str(), MaxSettingsFileSize);
        return;
    case sr_refused:
        // GUARD: a file that is there but cannot be read may hold the player's settings: it is not
        // taken for a missing one, and is never written over in this run.
        settingsfilefound = true;
        settingsrefused = true;
        fprintf(stderr, "%s: cannot be read (%s); every setting keeps its default, and the file is not written\n",
                settingspath.c_str(), why.c_str());
        return;
    case sr_read:
        settingsfilefound = true;
        SettingsParse(text, settingspath);
        return;
    }
}

std::string SettingsWriteText(const std::string &text)
{
    std::string out;
    bool written[NUMSETTINGS] = {};
    const std::vector<std::string> lines = SplitLines(text);
    for (size_t n = 0; n < lines.size(); n++)
    {
        std::string line = lines[n];
        std::string key, value;
        bool hasEquals;
        int setting;
        if (SplitLine(line, &key, &value, &hasEquals) && hasEquals && (setting = FindSetting(key)) >= 0)
        {
            // A key named twice: the last line wins when read, so every line gets the value.
            line = key + " = " + ValueText((setting_t)setting);
            written[setting] = true;
        }
        else if (Trim(line) == kOldMaxFpsComment && n + 1 < lines.size() &&
                 SplitLine(lines[n + 1], &key, &value, &hasEquals) && hasEquals && key == settinginfo[set_max_fps].key)
            line = std::string("# ") + settinginfo[set_max_fps].comment;  // the old default's comment, renewed
        out += line + "\n";
    }
    if (text.empty())
        out += "# Tarnvale's own settings. Every default keeps the game as it was made.\n";
    for (int i = 0; i < NUMSETTINGS; i++)
        if (!written[i])
            out += std::string("\n# ") + settinginfo[i].comment + "\n" + settinginfo[i].key + " = " +
                   ValueText((setting_t)i) + "\n";
    return out;
}

bool SettingsShutdown()
{
    if (settingspath.empty() || settingsrefused || (settingsfilefound && !settingchanged))
        return true;
    std::string old, why;
    const settingsread_t found = ReadSettingsFile(settingspath, &old, &why);
    switch (found)
    {
    case sr_toolarge:
        return true;  // not ours: left alone
    case sr_refused:
        fprintf(stderr, "%s: cannot be read (%s); not written, the changed settings are lost\n", settingspath.c_str(),
                why.c_str());
        return false;
    case sr_missing:
        old.clear();
        break;
    case sr_read:
        break;
    }
    // Say what is true: a file read just now is still there; otherwise there is none to keep.
    const bool hadfile = found == sr_read;
    std::string text = SettingsWriteText(old);
    if (!CA_WriteFile(settingspath.c_str(), text.data(), (int32_t)text.size()))
    {
        const int error = errno;
        fprintf(stderr, "%s: could not be written (%s); %s\n", settingspath.c_str(),
                error ? std::strerror(error) : "unknown error",
                hadfile ? "the old file is kept" : "no settings file was made");
        return false;
    }
    settingsfilefound = true;
    settingchanged = false;
    return true;
}

int SettingValue(setting_t setting)
{
    return settingvalues.value[setting].load(std::memory_order_relaxed);
}

void SettingChange(setting_t setting, int value)
{
    const settinginfo_t &info = settinginfo[setting];
    if (value < info.min)
        value = info.min;
    if (value > info.max)
        value = info.max;
    if (SettingValue(setting) != value)
        settingchanged = true;
    StoreValue(setting, value);
}

const std::string &SettingsPath()
{
    return settingspath;
}
