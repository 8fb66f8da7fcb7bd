// PC key codes as the console's line editor and key poll see them.
#pragma once

#include <cstdint>

#include "terminal/key_codes.h"

namespace console::key_classes {

// A key as the console reads it: a character (scan code aside), or an
// extended key with its scan code. The enhanced keyboard's separate cursor
// block (character code 224 or 240 with a scan code) counts as its keypad
// twin; 224 and 240 typed with Alt and the keypad (no scan code) become an
// extended key with scan code 0, which gives nothing.
struct ConsoleKey {
  bool extended = false;
  std::uint8_t code = 0;  // character code, or scan code when extended
};
ConsoleKey Classify(terminal::KeyCode key);

// Ctrl-Break as the BIOS buffers it: code 0, scan code 0.
inline bool IsBreak(terminal::KeyCode key) { return key == 0; }

// F1 to F12 alone.
bool IsPlainFunctionKey(std::uint8_t scan);
// F1 to F12 with Shift, Ctrl or Alt.
bool IsModifiedFunctionKey(std::uint8_t scan);
// Alt with a letter, a digit, - or =.
bool IsAltCharacter(std::uint8_t scan);

// The extended keys that PollKey reports as two bytes.
bool IsReportedExtendedKey(std::uint8_t scan);

// Word characters of the line editor's word moves: 0-9, A-Z, a-z.
bool IsWordCharacter(std::uint8_t ch);

}  // namespace console::key_classes
