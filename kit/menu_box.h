// The menu box: a framed, titled pick-list over the screen, chosen from by
// keys or the mouse; the cells under it are put back when it ends.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kit {

// ItemList: element 0 the title, elements 1 to ItemCount the item texts.
void MenuBox(std::int16_t& Choice, std::int16_t& ExitKeys, std::int16_t& FrameStyle,
             std::int16_t& BoxColor, std::int16_t& ItemColor, std::int16_t& BoxLeft,
             std::int16_t& BoxTop, std::int16_t& ItemCount, std::span<const std::string> ItemList);

}  // namespace kit
