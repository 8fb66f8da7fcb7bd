// Windows: a framed, titled box over saved screen cells (the text written
// into its interior is kit/window_text's). Window number 0 means the
// current window, except for OpenWindow, which takes the number as it is.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "kit/kit_state.h"

namespace kit {

struct Rectangle {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;  // inclusive, counted from 0
};

inline constexpr std::size_t kMaxTitle = 40;

// Saves the cells under `frame` into `saveLocation`, fills the record,
// draws the frame and the title in `colour` and blanks the interior.
// Fails, changing nothing, for a number above 32, an open window, a style
// outside the frame table, or a frame that is not wholly on the screen,
// has no interior or does not fit into `saveLocation`.
bool OpenWindow(int number, Rectangle frame, int style, std::uint8_t colour,
                std::string_view title, std::span<std::uint8_t> saveLocation);

// Hides the pointer, frees the window and writes the saved cells back.
bool CloseWindow(int number);

// Blanks the interior in the window's text colour; cursor to (0, 0).
bool ClearWindow(int number);

// The record of an open window; nullptr for a number above 32 or a free one.
WindowRecord* LookUpWindow(int number);

// The colour bytes of a rectangle; the characters stay.
void PaintColor(Rectangle area, std::uint8_t colour);

}  // namespace kit
