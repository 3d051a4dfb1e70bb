// Our own screens drawn from the converted pieces: the title screen, the credits screen, the
// rating picture and the status bar, laid out by us with converted wall textures and sprites and our own fonts. Nothing
// on them names anything but "Brackmoor 3D" and "Tarnvale".
#pragma once

#include <vector>

#include "mkdata/fixtures.h"

namespace mkdata {
namespace freedoom {

// Replaces the title screen (chunk 87), the credits screen (89), the rating picture (88) and
// the status bar (86) of
// `content`, drawing on its converted wall and sprite pages and its fonts (chunks 1 and 2).
// Returns the colour index behind the face box of the new status bar.
uint8_t DrawScreens(DataSetContent &content);

}  // namespace freedoom
}  // namespace mkdata
