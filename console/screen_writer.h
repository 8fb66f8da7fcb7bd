// Console internals shared by the console's own files: the character rule,
// the line end and scroll of the text window, the hardware cursor, the
// function-key line, and standard output.
#pragma once

#include <cstdint>
#include <string_view>

namespace console::detail {

// What the first operation that touches the screen owes: the terminal's
// cursor taken where output continues from it, and the scroll owed from a
// start on row 25.
void TouchScreen();

// `adopt` takes the screen's hardware cursor into the console: at once
// without a terminal, else once output depends on it (the terminal is
// asked where its cursor stands only then). CursorPlaced: the console
// placed its cursor itself, nothing is to be taken.
void TakeCursorWhenUsed(void (*adopt)());
void CursorPlaced();

// The character rule for one byte: control codes act, every other byte is
// shown at the cursor in TextAttribute.
void WriteByte(std::uint8_t byte);

// How the character rule shows a byte that is no control code: a line end
// first if the row is full, then the byte at the cursor, one column on.
void ShowByte(std::uint8_t byte);

// A line end first when CursorColumn is 81.
void WrapIfFull();

// Line end and scroll of the text window (rows 1 to 24).
void ScreenLineEnd();
void ScrollWindow();
// How often the text window has scrolled in this run (the line editor keeps
// its answer's start row with it).
long ScrollCount();

// The hardware cursor to CursorRow, CursorColumn (column 80 while the row is
// full), hidden.
void SyncCursor();

// Row 25: the function-key line, or blanks, in TextAttribute.
void DrawKeyLine();
void BlankKeyLine();

// Bytes to standard output (redirected output, or the tests' collector).
void EmitStandardOutput(std::string_view bytes);

// The cursor shape the program found at start.
void RestoreStartCursor();

}  // namespace console::detail
