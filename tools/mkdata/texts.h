// The text pages of our data set: the help article (HELPART) and the six end texts (ENDART1..6),
// in the game's language in plain ASCII, with pictures placed by the page markup (^G).
#pragma once

#include <string>

namespace mkdata {

// The help article: controls and the menu, weapons, keys and doors, the status bar and the
// score, secrets and elevators, enemies.
std::string HelpArticle();
// The end text of `episode` (0..5): the story after the episode's boss falls.
std::string EndArticle(int episode);

}  // namespace mkdata
