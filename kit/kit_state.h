// The kit-wide state, held for the whole run: the window table, the save
// buffer, where the text buffer lies, the highlight colours and the mouse
// state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kit {

// Window numbers 0 to 32; a number above is refused.
inline constexpr int kLastWindowNumber = 32;
inline constexpr std::size_t kSaveBufferSize = 4096;

// Text buffer segments: the colour and the monochrome display.
inline constexpr std::uint16_t kColourSegment = 0xB800;
inline constexpr std::uint16_t kMonochromeSegment = 0xB000;

struct WindowRecord {
  std::uint8_t OpenMark = 0;  // 0 free; else OpenCount just after opening
  std::uint8_t FrameLeft = 0, FrameTop = 0, FrameRight = 0, FrameBottom = 0;
  std::uint8_t InteriorLeft = 0, InteriorTop = 0, InteriorRight = 0, InteriorBottom = 0;
  std::uint8_t CursorColumn = 0, CursorRow = 0;  // within the interior
  std::uint8_t TextColor = 0;
  std::uint8_t ClipFlag = 0;  // 1: the line ends at the right edge; else wrap
  std::uint8_t InteriorWidth = 0, InteriorHeight = 0;
  std::uint8_t CursorFollow = 0;  // non-zero: the text cursor follows each character
  std::uint8_t FrameStyle = 0;
  std::span<std::uint8_t> SaveLocation;  // the cells under the frame, two bytes a cell
};

struct KitState {
  std::array<WindowRecord, kLastWindowNumber + 1> WindowTable{};
  std::uint8_t OpenCount = 0;
  std::uint8_t CurrentWindow = 0;
  std::array<std::uint8_t, kSaveBufferSize> SaveBuffer{};

  std::uint16_t VideoSegment = kColourSegment;
  std::uint8_t HighlightColor = 0x70;
  std::uint8_t MonochromeHighlightColor = 0x70;

  bool MouseFound = false;
  int MouseButtons = 0;
  bool PointerHidden = true;
};

KitState& TheKit();

// Every window record free, OpenCount and CurrentWindow 0.
void EmptyWindowTable();

// The highlight for the text buffer in use.
std::uint8_t ActiveHighlightColor();

}  // namespace kit
