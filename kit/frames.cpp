// The eight frame styles' twelve characters each.
#include "kit/frames.h"

namespace kit {

namespace {

// A style drawn with one character throughout.
constexpr FrameSet Solid(std::uint8_t ch) { return {ch, ch, ch, ch, ch, ch, ch, ch, ch, {0, 0, 0}}; }

}  // namespace

const std::array<FrameSet, kFrameStyles> FrameTable = {{
    {0, 0, 0, 0, 0, 0, 0, 0, 0, {0, 0, 0}},                       // 0: no frame
    {0xDA, 0xBF, 0xC4, 0xC0, 0xD9, 0xC4, 0xB3, 0xB4, 0xC3, {0, 0, 0}},  // 1: single line
    {0xC9, 0xBB, 0xCD, 0xC8, 0xBC, 0xCD, 0xBA, 0xB5, 0xC6, {0, 0, 0}},  // 2: double line
    Solid(0xB0),                                                  // 3: light shade
    Solid(0xB1),                                                  // 4: medium shade
    Solid(0xB2),                                                  // 5: dark shade
    Solid(0xDB),                                                  // 6: full block
    {0xFE, 0xFE, 0xCD, 0xFE, 0xFE, 0xCD, 0xBA, 0xB5, 0xC6, {0, 0, 0}},  // 7: square corners
}};

}  // namespace kit
