// Texts that more than one screen of the menu program shows.
#pragma once

#include <array>
#include <string>

#include "console/text.h"

namespace menu {

// 80 lower half blocks (code 220) across the screen.
inline const console::Text kBarLine(80, '\xDC');

// The menu box's title and its seven items (blanks matter: the items are
// not padded to one width).
inline const std::array<console::Text, 8> kMenuTexts{
    "Vorn Arj Main Command Menu",
    "  1} Execute Arj Command Line ",
    "  2} Arj File to Extract      ",
    "  3} File(s) To Compress      ",
    "  4} Change Extract Directory ",
    "  5} Change Compressed Directory",
    "  6} Reset Vorn Arj Defaults Config",
    "  7} Quit Vorn Arj And Return To Dos",
};

}  // namespace menu
