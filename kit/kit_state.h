// The kit-wide state, held for the whole run: the caller convention, the
// window table, the save buffer, where the text buffer lies, the highlight
// colours and the mouse state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kit {

// Window numbers 0 to 32; a number above is refused.
inline constexpr int kLastWindowNumber = 32;
inline constexpr std::size_t kSaveBufferSize = 4096;

// Text buffer segments and the CRT status port that goes with each.
inline constexpr std::uint16_t kColourSegment = 0xB800;
inline constexpr std::uint16_t kColourStatusPort = 0x3DA;
inline constexpr std::uint16_t kMonochromeSegment = 0xB000;
inline constexpr std::uint16_t kMonochromeStatusPort = 0x3BA;

struct WindowRecord {
  std::uint8_t OpenMark = 0;  // 0 free; else OpenCount just after opening
  std::uint8_t FrameLeft = 0, FrameTop = 0, FrameRight = 0, FrameBottom = 0;
  std::uint8_t InteriorLeft = 0, InteriorTop = 0, InteriorRight = 0, InteriorBottom = 0;
  std::uint8_t CursorColumn = 0, CursorRow = 0;  // within the interior
  std::uint8_t TextColor = 0;
  std::uint8_t ClipFlag = 0;  // 1: the line ends at the right edge; else wrap
  std::uint8_t InteriorWidth = 0, InteriorHeight = 0;
  std::uint8_t CursorEndLine = 0, CursorStartLine = 0;
  std::uint8_t CursorFollow = 0;  // non-zero: the text cursor follows each character
  std::uint8_t FrameStyle = 0;
  std::span<std::uint8_t> SaveLocation;  // the cells under the frame, two bytes a cell
};

// The rule for the cells of the caller's item lists. Convention 4 is how
// the menu program passes its lists; 5 stands for the others, which
// KitStart accepts but no program here passes.
enum class CallerConvention : std::uint8_t { Plain = 4, Other = 5 };

// Some of this state is set as the PC kit set it and kept for fidelity,
// though nothing here reads it: the caller convention, the CRT status port,
// RetraceWait (a terminal has no retrace to wait for, so cells are written
// at once) and the cursor lines of a window record.
struct KitState {
  CallerConvention Convention = CallerConvention::Plain;
  std::array<WindowRecord, kLastWindowNumber + 1> WindowTable{};
  std::uint8_t OpenCount = 0;
  std::uint8_t CurrentWindow = 0;
  std::array<std::uint8_t, kSaveBufferSize> SaveBuffer{};

  std::uint16_t VideoSegment = kColourSegment;
  std::uint16_t StatusPort = kColourStatusPort;
  bool RetraceWait = true;
  std::uint8_t HighlightColor = 0x70;
  std::uint8_t MonochromeHighlightColor = 0x70;

  bool MouseFound = false;
  int MouseButtons = 0;
  bool PointerHidden = true;
};

KitState& State();

// Every window record free, OpenCount and CurrentWindow 0.
void EmptyWindowTable();

// The highlight for the text buffer in use.
std::uint8_t ActiveHighlightColor();

}  // namespace kit
