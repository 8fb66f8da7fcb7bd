// The window kit: start-up and the mouse services the menu program calls.
// Rows and columns count from 0. The kit draws straight into the screen's
// cells, never through the console.
#pragma once

#include <cstdint>

namespace kit {

// KitMode 2 to 5: accepted, answer 0; else -1. The window table is emptied
// in every case.
void KitStart(std::int16_t& KitMode);

void HideMouse();
void ShowMouse();
bool MousePresent();

}  // namespace kit
