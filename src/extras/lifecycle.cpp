// The additions' start, end and display size (see lifecycle.h).
#include "extras/lifecycle.h"

#include "extras/desktop_display.h"
#include "extras/key_layout.h"
#include "extras/settings.h"
#include "extras/settings_screen.h"
#include "extras/volumes.h"
#include "frame/command_line.h"

// Whether the settings of this run are known (read from the file, or chosen by a test).
static bool settingsknown;

static void ReadSettingsOnce()
{
    if (settingsknown)
        return;
    SettingsStartup(configdir);
    settingsknown = true;
}

void ExtrasSettingsChosen()
{
    settingsknown = true;
}

void ExtrasChooseVideoMode(Uint32 *flags, int *modewidth, int *modeheight)
{
    ReadSettingsOnce();
    DesktopDisplayChooseSizes(flags, modewidth, modeheight);
}

void ExtrasStartup()
{
    ReadSettingsOnce();
    KeyLayoutStartup();
    VolumesStartup();
    SettingsScreenStarted(true);
}

void ExtrasShutdown()
{
    SettingsScreenStarted(false);
    // The bindings first: the configuration file is written after this returns.
    KeyLayoutShutdown();
    SettingsShutdown();
    settingsknown = false;
}
