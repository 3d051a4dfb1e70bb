// The additions' start, end and display size (see lifecycle.h).
#include "extras/lifecycle.h"

#include "extras/aspect.h"
#include "extras/desktop_display.h"
#include "extras/present.h"
#include "extras/widescreen.h"
#include "extras/display_live.h"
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
    DisplayLiveNoteAsked(*flags);
    const bool desktopscreen = DesktopDisplayChooseSizes(flags, modewidth, modeheight);
    // The frame is chosen; the game takes its 8:5 part when the view is widened, and a window or a
    // switched screen shows the frame at its size on the display (the rows stretched with aspect).
    WidescreenChooseGameSize();
    AspectChoose();
    if (!desktopscreen && (settings::aspect.Value() != as_off || WidescreenOn()))
        PresentPictureSize(modewidth, modeheight);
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
