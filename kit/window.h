// Windows: a framed, titled box over saved screen cells, and the text
// written into its interior. Window number 0 means the current window,
// except for OpenWindow, which takes the number as it is.
#pragma once

#include <cstdint>
#include <span>
#include <string>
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

// One character at the window cursor, with the control characters of the
// window text: 0x0A, 0x0D and '~' new line, 0x0B home, 0x0C clear, 0x09 tab.
void PutChar(WindowRecord& window, std::uint8_t ch, std::uint8_t colour);

// Consecutive strings of `list` from `firstElement`, one per interior row,
// each from character `firstCharacter` (0 the first), row r in
// rowColours[r]. The window cursor is left as it was.
bool WriteList(int number, std::span<const std::string> list, std::size_t firstElement,
               std::size_t firstCharacter, std::span<const std::uint8_t> rowColours);

// The colour bytes of a rectangle; the characters stay.
void PaintColor(Rectangle area, std::uint8_t colour);

}  // namespace kit
