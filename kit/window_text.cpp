// Text in a window's interior: the character writer and the list writer.
#include "kit/window_text.h"

#include "kit/video.h"
#include "kit/window.h"

namespace kit {

namespace {

void ScrollInterior(const WindowRecord& window, int lines, std::uint8_t colour) {
  ScrollRectangle(window.InteriorTop, window.InteriorLeft, window.InteriorBottom,
                  window.InteriorRight, lines, colour);
}

// Column 0 of the next row; below the last row the interior scrolls up one
// line and the cursor stays on the last row.
void NewLine(WindowRecord& window, std::uint8_t colour) {
  window.CursorColumn = 0;
  if (window.CursorRow + 1 < window.InteriorHeight) {
    ++window.CursorRow;
  } else {
    ScrollInterior(window, 1, colour);
  }
}

void WriteCharacter(WindowRecord& window, std::uint8_t ch, std::uint8_t colour) {
  if (window.CursorColumn >= window.InteriorWidth) return;  // clipped line
  WriteCell(window.InteriorTop + window.CursorRow, window.InteriorLeft + window.CursorColumn, ch,
            colour);
  ++window.CursorColumn;
  if (window.CursorColumn == window.InteriorWidth && window.ClipFlag != 1) NewLine(window, colour);
}

}  // namespace

void PutChar(WindowRecord& window, std::uint8_t ch, std::uint8_t colour) {
  switch (ch) {
    case 0x0A:  // LF: new line
    case 0x0D:  // CR: new line
    case '~':   // the kit's own line break in texts
      NewLine(window, colour);
      break;
    case 0x0B:  // VT: home
      window.CursorColumn = 0;
      window.CursorRow = 0;
      break;
    case 0x0C:  // FF: clear the interior, home
      ScrollInterior(window, 0, colour);
      window.CursorColumn = 0;
      window.CursorRow = 0;
      break;
    case 0x09: {  // HT: blanks up to the next multiple of 8
      const int blanks = 8 - window.CursorColumn % 8;
      for (int i = 0; i < blanks; ++i) WriteCharacter(window, ' ', window.TextColor);
      break;
    }
    default:
      WriteCharacter(window, ch, colour);
      break;
  }
  if (window.CursorFollow != 0) {
    terminal::Screen& screen = terminal::TheScreen();
    screen.cursorRow = window.InteriorTop + window.CursorRow;
    screen.cursorColumn = window.InteriorLeft + window.CursorColumn;
  }
}

bool WriteList(int number, std::span<const std::string> list, std::size_t firstElement,
               std::size_t firstCharacter, std::span<const std::uint8_t> rowColours) {
  WindowRecord* found = LookUpWindow(number);
  if (found == nullptr) return false;
  WindowRecord& window = *found;
  const std::uint8_t savedColumn = window.CursorColumn;
  const std::uint8_t savedRow = window.CursorRow;
  const std::uint8_t savedFollow = window.CursorFollow;
  window.CursorColumn = 0;
  window.CursorRow = 0;
  window.CursorFollow = 0;

  std::size_t element = firstElement;
  for (int row = 0; row < window.InteriorHeight && element < list.size(); ++row, ++element) {
    const std::uint8_t colour =
        window.CursorRow < rowColours.size() ? rowColours[window.CursorRow] : window.TextColor;
    const std::string& text = list[element];
    for (std::size_t i = firstCharacter; i < text.size(); ++i) {
      PutChar(window, static_cast<std::uint8_t>(text[i]), colour);
    }
    const bool lastString = row + 1 == window.InteriorHeight || element + 1 == list.size();
    if (!lastString) PutChar(window, 0x0D, window.TextColor);
  }

  window.CursorColumn = savedColumn;
  window.CursorRow = savedRow;
  window.CursorFollow = savedFollow;
  return true;
}

}  // namespace kit
