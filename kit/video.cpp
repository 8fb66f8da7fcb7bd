// The kit's reads and writes of screen cells, clipped to the 80x25 screen.
#include "kit/video.h"

#include "kit/kit_state.h"

namespace kit {

// Stands between the kit's window code and the terminal's cell array. Single-cell reads and writes
// are tested with OnScreen first, so a caller may pass a position off the edge: ReadCell then
// gives a default cell and the writers do nothing. ScrollRectangle hands its bounds on as they
// are.
void FindVideo() {
  KitState& kit = TheKit();
  kit.VideoSegment = terminal::TheScreen().monochrome ? kMonochromeSegment : kColourSegment;
}

bool OnScreen(int row, int column) {
  return row >= 0 && row < terminal::kRows && column >= 0 && column < terminal::kColumns;
}

terminal::Cell ReadCell(int row, int column) {
  if (!OnScreen(row, column)) return {};
  return terminal::TheScreen().at(row, column);
}

void WriteCell(int row, int column, std::uint8_t ch, std::uint8_t colour) {
  if (!OnScreen(row, column)) return;
  terminal::TheScreen().at(row, column) = {ch, colour};
}

void WriteColor(int row, int column, std::uint8_t colour) {
  if (!OnScreen(row, column)) return;
  terminal::TheScreen().at(row, column).attr = colour;
}

void ScrollRectangle(int top, int left, int bottom, int right, int lines, std::uint8_t colour) {
  terminal::TheScreen().ScrollUp(top, left, bottom, right, lines, colour);
}

}  // namespace kit
