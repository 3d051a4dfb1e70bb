// Our own screens and pictures for the converted set, laid out by us with converted wall
// textures, sprites and our own lettering: title, credits, rating, menu and score-table
// pictures, the help-page frame, the large letters, the status bar and its digits, the pause
// picture, the window border tiles and sprites 0 and 1. Nothing on them names anything but
// "Brackmoor 3D" and "Tarnvale".
#pragma once

#include <vector>

#include "mkdata/fixtures.h"

namespace mkdata {
namespace freedoom {

// Replaces, in `content`, the fonts (chunks 1, 2), the pictures the game draws that are not
// converted faces or portraits (6..18, 24..40 but 36, 44..83, 86..108, 133, 134; the pause
// picture's entry in the picture table too), border tiles 0..7 of chunk 135 and sprites 0 and
// 1, drawing on its converted wall and sprite pages. Does nothing when `content` lacks the
// chunks or pages. Returns the colour index behind the face box of the new status bar.
uint8_t DrawScreens(DataSetContent &content);

}  // namespace freedoom
}  // namespace mkdata
