// Direct access to the text screen: every cell the kit reads or writes goes
// through here. Cells outside the 80x25 screen are never touched.
#pragma once

#include <cstdint>

#include "terminal/screen.h"

namespace kit {

// Finds the text buffer: the monochrome one on a monochrome display, else
// the colour one (segment and status port into the kit state).
void FindVideo();

bool OnScreen(int row, int column);

terminal::Cell ReadCell(int row, int column);
void WriteCell(int row, int column, std::uint8_t ch, std::uint8_t colour);
void WriteColor(int row, int column, std::uint8_t colour);

// The BIOS scroll-up of a rectangle (inclusive): lines 0 blanks it all.
void ScrollRectangle(int top, int left, int bottom, int right, int lines, std::uint8_t colour);

}  // namespace kit
