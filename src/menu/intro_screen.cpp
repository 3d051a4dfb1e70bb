// The device display on the sign-on screen.
#include "menu/intro_screen.h"

#include "input/input_manager.h"
#include "sound/sound_manager.h"
#include "video/drawing.h"

void IntroScreen()
{
    // Three columns of ten bars, coloured from 108 at the bottom upwards.
    for (int i = 0; i < 10; i++)
    {
        VWB_Bar(49, 163 - 8 * i, 6, 5, 108 - i);
        VWB_Bar(89, 163 - 8 * i, 6, 5, 108 - i);
        VWB_Bar(129, 163 - 8 * i, 6, 5, 108 - i);
    }
    // One mark beside each device found.
    if (MousePresent)
        VWB_Bar(164, 82, 12, 2, 14);
    if (IN_JoyPresent())
        VWB_Bar(164, 105, 12, 2, 14);
    if (AdLibPresent && !SoundBlasterPresent)
        VWB_Bar(164, 128, 12, 2, 14);
    if (SoundBlasterPresent)
        VWB_Bar(164, 151, 12, 2, 14);
}
