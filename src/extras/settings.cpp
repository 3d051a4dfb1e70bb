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
#include <vector>

#include "data/cache.h"

const char settingsname[] = "tarnvale.ini";

#include <utility>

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
        if (text.empty() || text.size() > 9)
            return false;
        std::size_t start = text[0] == '-' ? 1 : 0;
        if (start == text.size() || text.find_first_not_of("0123456789", start) != std::string::npos)
            return false;
        long number = std::strtol(text.c_str(), nullptr, 10);
        if (number < info.min || number > info.max)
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
    settingspath.clear();
}

int SettingsParse(const std::string &text, const std::string &path)
{
    int bad = 0;
    int lineNumber = 0;
    for (const std::string &line : SplitLines(text))
    {
        lineNumber++;
        std::string key, value;
        bool hasEquals;
        if (!SplitLine(line, &key, &value, &hasEquals))
            continue;
        std::string problem;
        int setting = -1;
        int parsed = 0;
        if (!hasEquals)
            problem = "a line of the form \"key = value\" is expected";
        else if ((setting = FindSetting(key)) < 0)
            problem = "unknown setting \"" + key + "\"";
        else if (!ParseValue((setting_t)setting, value, &parsed))
            problem = "\"" + key + "\" takes " + Expected((setting_t)setting) + ", not \"" + value +
                      "\"; the default is kept";
        if (!problem.empty())
        {
            fprintf(stderr, "%s:%d: %s\n", path.c_str(), lineNumber, problem.c_str());
            bad++;
            continue;
        }
        StoreValue((setting_t)setting, parsed);
    }
    return bad;
}

// Reads a plain file of at most MaxSettingsFileSize bytes; false when there is none (or it is not a
// plain file: a FIFO would block the start for ever).
static bool ReadSmallFile(const std::string &path, std::string *text, bool *tooLarge)
{
    *tooLarge = false;
    int handle = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (handle < 0)
        return false;
    struct stat info;
    if (fstat(handle, &info) != 0 || !S_ISREG(info.st_mode))
    {
        close(handle);
        return false;
    }
    if (info.st_size > MaxSettingsFileSize)
    {
        close(handle);
        *tooLarge = true;
        return true;
    }
    text->assign((std::size_t)info.st_size, '\0');
    std::size_t done = 0;
    while (done < text->size())
    {
        ssize_t got = read(handle, &(*text)[done], text->size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += (std::size_t)got;
    }
    text->resize(done);
    close(handle);
    return true;
}

void SettingsStartup(const char *dir)
{
    SettingsReset();
    settingspath = (dir && dir[0]) ? std::string(dir) + "/" + settingsname : std::string(settingsname);
    std::string text;
    bool tooLarge;
    settingsfilefound = ReadSmallFile(settingspath, &text, &tooLarge);
    if (tooLarge)
    {
        // GUARD: a huge file is not a settings file of ours; it is neither read nor written over.
        fprintf(stderr, "%s: larger than %ld bytes, not read; every setting keeps its default\n",
                settingspath.c_str(), MaxSettingsFileSize);
        return;
    }
    if (settingsfilefound)
        SettingsParse(text, settingspath);
}

std::string SettingsWriteText(const std::string &text)
{
    std::string out;
    bool written[NUMSETTINGS] = {};
    for (std::string line : SplitLines(text))
    {
        std::string key, value;
        bool hasEquals;
        int setting;
        if (SplitLine(line, &key, &value, &hasEquals) && hasEquals && (setting = FindSetting(key)) >= 0)
        {
            // A key named twice: the last line wins when read, so every line gets the value.
            line = key + " = " + ValueText((setting_t)setting);
            written[setting] = true;
        }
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
    if (settingspath.empty() || (settingsfilefound && !settingchanged))
        return true;
    std::string old;
    bool tooLarge;
    if (ReadSmallFile(settingspath, &old, &tooLarge) && tooLarge)
        return true;  // not ours: left alone
    std::string text = SettingsWriteText(old);
    if (!CA_WriteFile(settingspath.c_str(), text.data(), (int32_t)text.size()))
    {
        fprintf(stderr, "%s: could not be written; the old file is kept\n", settingspath.c_str());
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
