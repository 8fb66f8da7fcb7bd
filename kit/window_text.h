// Text in a window's interior: the character writer and the list writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "kit/kit_state.h"

namespace kit {

// One character at the window cursor, with the control characters of the
// window text: 0x0A, 0x0D and '~' new line, 0x0B home, 0x0C clear, 0x09 tab.
void PutChar(WindowRecord& window, std::uint8_t ch, std::uint8_t colour);

// Consecutive strings of `list` from `firstElement`, one per interior row,
// each from character `firstCharacter` (0 the first), row r in
// rowColours[r]. The window cursor is left as it was.
bool WriteList(int number, std::span<const std::string> list, std::size_t firstElement,
               std::size_t firstCharacter, std::span<const std::uint8_t> rowColours);

}  // namespace kit
