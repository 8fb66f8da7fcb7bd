// Texts that more than one screen of the menu program shows.
#pragma once

#include <string>

#include "console/console.h"

namespace menu {

// 80 lower half blocks (code 220) across the screen.
inline const console::Text kBarLine(80, '\xDC');

}  // namespace menu
