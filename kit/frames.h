// The frame character sets: eight styles of twelve bytes, code page 437.
#pragma once

#include <array>
#include <cstdint>

namespace kit {

struct FrameSet {
  std::uint8_t TopLeft, TopRight, TopEdge;
  std::uint8_t BottomLeft, BottomRight, BottomEdge;
  std::uint8_t SideEdge;
  std::uint8_t LeftTitleBracket, RightTitleBracket;
  std::uint8_t Unused[3];
};

inline constexpr int kFrameStyles = 8;  // 0 (no frame) to 7

extern const std::array<FrameSet, kFrameStyles> FrameTable;

}  // namespace kit
