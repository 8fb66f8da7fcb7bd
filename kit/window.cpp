// Opening, closing and drawing windows over saved cells.
#include "kit/window.h"

#include "kit/frames.h"
#include "kit/kit.h"
#include "kit/video.h"

namespace kit {

namespace {

// Keeps windows as records in the kit's WindowTable, while their contents live only on the screen.
// OpenWindow validates, copies the cells under the frame into the caller's buffer, fills the
// record and only then draws; CloseWindow looks the record up and writes those cells back. A
// nonzero OpenMark is what makes a record count as open, and LookUpWindow tests it for closing and
// clearing. Because a close restores the cells as they were at opening, overlapping windows have
// to be closed last opened first, or an older picture covers a newer window.
bool FitsOnScreen(Rectangle r) {
  return r.Left >= 0 && r.Top >= 0 && r.Left <= r.Right && r.Top <= r.Bottom &&
         r.Right < terminal::kColumns && r.Bottom < terminal::kRows;
}

// Two bytes per cell, with both edges counted: columns 5 to 14 and rows 2 to 4 give 10 * 3 * 2 =
// 60.
std::size_t SaveSize(Rectangle r) {
  return static_cast<std::size_t>((r.Right - r.Left + 1) * (r.Bottom - r.Top + 1)) * 2;
}

// Corners first (top-left, top-right, bottom-right, bottom-left), then the
// top and bottom edges column by column, then the sides row by row.
void DrawFrame(Rectangle r, const FrameSet& set, std::uint8_t colour) {
  WriteCell(r.Top, r.Left, set.TopLeft, colour);
  WriteCell(r.Top, r.Right, set.TopRight, colour);
  WriteCell(r.Bottom, r.Right, set.BottomRight, colour);
  WriteCell(r.Bottom, r.Left, set.BottomLeft, colour);
  for (int column = r.Left + 1; column < r.Right; ++column) {
    WriteCell(r.Top, column, set.TopEdge, colour);
    WriteCell(r.Bottom, column, set.BottomEdge, colour);
  }
  for (int row = r.Top + 1; row < r.Bottom; ++row) {
    WriteCell(row, r.Left, set.SideEdge, colour);
    WriteCell(row, r.Right, set.SideEdge, colour);
  }
}

// Bracket, blank, title, blank, bracket, centred in the top edge; only when
// the title is not empty and leaves room for its decoration.
void DrawTitle(Rectangle r, const FrameSet& set, std::uint8_t colour, std::string_view title) {
  const int width = r.Right - r.Left - 1;
  const int length = static_cast<int>(title.size());
  if (length <= 0 || length >= width - 3) return;
  // The decoration takes four cells, and an odd spare cell goes to the left. With Left 10, Right
  // 31 and a title of 6, width is 20 and the start is 11 + 11 / 2 = 16: brackets at 16 and 25,
  // title at 18 to 23, five edge cells free on either side.
  int column = r.Left + 1 + (width - 3 - length) / 2;
  WriteCell(r.Top, column++, set.LeftTitleBracket, colour);
  WriteCell(r.Top, column++, ' ', colour);
  for (char ch : title) WriteCell(r.Top, column++, static_cast<std::uint8_t>(ch), colour);
  WriteCell(r.Top, column++, ' ', colour);
  WriteCell(r.Top, column, set.RightTitleBracket, colour);
}

}  // namespace

// The range test comes after 0 has been replaced, so it covers CurrentWindow as well; if that is 0
// too, entry 0 of the table is looked up.
WindowRecord* LookUpWindow(int number) {
  FindVideo();
  KitState& kit = TheKit();
  if (number == 0) number = kit.CurrentWindow;
  if (number < 0 || number > kLastWindowNumber) return nullptr;
  WindowRecord& record = kit.WindowTable[static_cast<std::size_t>(number)];
  return record.OpenMark != 0 ? &record : nullptr;
}

bool OpenWindow(int number, Rectangle frame, int style, std::uint8_t colour,
                std::string_view title, std::span<std::uint8_t> saveLocation) {
  KitState& kit = TheKit();
  if (number < 0 || number > kLastWindowNumber) return false;
  WindowRecord& record = kit.WindowTable[static_cast<std::size_t>(number)];
  if (record.OpenMark != 0) return false;
  // Outside the PC's contract, refused rather than drawn past the screen
  // or the save location.
  if (style < 0 || style >= kFrameStyles) return false;
  const int inset = style == 0 ? 0 : 1;
  // FitsOnScreen must come first: it rules out reversed edges, which would make SaveSize
  // meaningless, and keeps the coordinates small enough for the record's one-byte fields. A framed
  // window needs at least 3 by 3 cells, which leaves one interior cell; style 0 can be a single
  // cell.
  if (!FitsOnScreen(frame) || frame.Right - frame.Left < 2 * inset ||
      frame.Bottom - frame.Top < 2 * inset || SaveSize(frame) > saveLocation.size()) {
    return false;
  }

  FindVideo();
  std::size_t saved = 0;
  for (int row = frame.Top; row <= frame.Bottom; ++row) {
    for (int column = frame.Left; column <= frame.Right; ++column) {
      const terminal::Cell cell = ReadCell(row, column);
      saveLocation[saved++] = cell.ch;
      saveLocation[saved++] = cell.attr;
    }
  }

  const Rectangle interior{frame.Left + inset, frame.Top + inset, frame.Right - inset,
                           frame.Bottom - inset};
  // Resets the whole record, so no cursor position or flag from an earlier window under this
  // number survives.
  record = WindowRecord{};
  record.SaveLocation = saveLocation.first(saved);
  record.FrameStyle = static_cast<std::uint8_t>(style);
  record.TextColor = colour;
  record.FrameLeft = static_cast<std::uint8_t>(frame.Left);
  record.FrameTop = static_cast<std::uint8_t>(frame.Top);
  record.FrameRight = static_cast<std::uint8_t>(frame.Right);
  record.FrameBottom = static_cast<std::uint8_t>(frame.Bottom);
  record.InteriorLeft = static_cast<std::uint8_t>(interior.Left);
  record.InteriorTop = static_cast<std::uint8_t>(interior.Top);
  record.InteriorRight = static_cast<std::uint8_t>(interior.Right);
  record.InteriorBottom = static_cast<std::uint8_t>(interior.Bottom);
  record.InteriorWidth = static_cast<std::uint8_t>(interior.Right - interior.Left + 1);
  record.InteriorHeight = static_cast<std::uint8_t>(interior.Bottom - interior.Top + 1);

  ++kit.OpenCount;
  record.OpenMark = kit.OpenCount;

  if (style != 0) {
    const FrameSet& set = FrameTable[static_cast<std::size_t>(style)];
    FindVideo();
    DrawFrame(frame, set, colour);
    DrawTitle(frame, set, colour, title.substr(0, kMaxTitle));
  }
  ScrollRectangle(interior.Top, interior.Left, interior.Bottom, interior.Right, 0, colour);
  return true;
}

bool CloseWindow(int number) {
  HideMouse();
  WindowRecord* record = LookUpWindow(number);
  if (record == nullptr) return false;
  --TheKit().OpenCount;
  // Clearing the mark frees the number but leaves the frame bounds and SaveLocation in the record,
  // which the loop below still reads. It must walk row by row, character before colour, exactly as
  // OpenWindow saved.
  record->OpenMark = 0;
  std::size_t saved = 0;
  for (int row = record->FrameTop; row <= record->FrameBottom; ++row) {
    for (int column = record->FrameLeft; column <= record->FrameRight; ++column) {
      const std::uint8_t ch = record->SaveLocation[saved++];
      const std::uint8_t colour = record->SaveLocation[saved++];
      WriteCell(row, column, ch, colour);
    }
  }
  return true;
}

bool ClearWindow(int number) {
  WindowRecord* record = LookUpWindow(number);
  if (record == nullptr) return false;
  ScrollRectangle(record->InteriorTop, record->InteriorLeft, record->InteriorBottom,
                  record->InteriorRight, 0, record->TextColor);
  record->CursorColumn = 0;
  record->CursorRow = 0;
  return true;
}

// Edges are inclusive; WriteColor skips cells off the screen, and a reversed rectangle paints
// nothing.
void PaintColor(Rectangle area, std::uint8_t colour) {
  for (int row = area.Top; row <= area.Bottom; ++row) {
    for (int column = area.Left; column <= area.Right; ++column) WriteColor(row, column, colour);
  }
}

}  // namespace kit
