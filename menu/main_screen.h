// The main screen and the menu box of one pass of the main loop.
#pragma once

namespace menu {

// Clears the screen and paints rows 1 to 23 in their order of calls.
void PaintMainScreen();

// Discards MenuItems and fills it again: the title, then the seven items.
void BuildMenuItems();

// Sets the six layout values, calls MenuBox with the program's variables
// and hides the mouse pointer that the box leaves visible. Choice holds the
// pick afterwards.
void ShowMenuBox();

}  // namespace menu
