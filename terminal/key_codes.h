// PC BIOS key codes: scan code in the high byte, character code in the low
// byte (0 for extended keys such as F1 or the arrows).
#pragma once

#include <cstdint>
#include <string>

namespace terminal {

using KeyCode = std::uint16_t;

constexpr KeyCode MakeKey(std::uint8_t scan, std::uint8_t ch) {
  return static_cast<KeyCode>(scan << 8 | ch);
}
constexpr std::uint8_t ScanOf(KeyCode key) { return static_cast<std::uint8_t>(key >> 8); }
constexpr std::uint8_t CharOf(KeyCode key) { return static_cast<std::uint8_t>(key & 0xFF); }

namespace key {
inline constexpr KeyCode Esc = 0x011B;
inline constexpr KeyCode Enter = 0x1C0D;
inline constexpr KeyCode Backspace = 0x0E08;
inline constexpr KeyCode Tab = 0x0F09;
inline constexpr KeyCode ShiftTab = 0x0F00;
inline constexpr KeyCode Ctrl2 = 0x0300;
inline constexpr KeyCode F1 = 0x3B00;  // F1 to F10: 0x3B00 to 0x4400
inline constexpr KeyCode F10 = 0x4400;
inline constexpr KeyCode F11 = 0x8500;
inline constexpr KeyCode F12 = 0x8600;
inline constexpr KeyCode Home = 0x4700;
inline constexpr KeyCode Up = 0x4800;
inline constexpr KeyCode PgUp = 0x4900;
inline constexpr KeyCode Left = 0x4B00;
inline constexpr KeyCode Right = 0x4D00;
inline constexpr KeyCode End = 0x4F00;
inline constexpr KeyCode Down = 0x5000;
inline constexpr KeyCode PgDn = 0x5100;
inline constexpr KeyCode Ins = 0x5200;
inline constexpr KeyCode Del = 0x5300;
inline constexpr KeyCode CtrlPrtSc = 0x7200;
inline constexpr KeyCode CtrlLeft = 0x7300;
inline constexpr KeyCode CtrlRight = 0x7400;
inline constexpr KeyCode CtrlEnd = 0x7500;
inline constexpr KeyCode CtrlPgDn = 0x7600;
inline constexpr KeyCode CtrlHome = 0x7700;
inline constexpr KeyCode CtrlPgUp = 0x8400;
}  // namespace key

// Modifiers as the terminal reports them.
enum Modifier : unsigned { kNone = 0, kShift = 1, kAlt = 2, kCtrl = 4 };

// F1 to F12 alone or with one of Shift, Ctrl, Alt (the PC has no code for
// combinations; the strongest wins: Alt, then Ctrl, then Shift).
KeyCode FunctionKey(int number, unsigned modifiers);

// The code the PC gives for a character typed on a US keyboard: the
// character with the scan code of its key (0 for bytes 128 to 255).
KeyCode CharacterKey(std::uint8_t ch);

// Ctrl with a letter: the letter's scan code with character 1 to 26.
KeyCode CtrlLetter(char letter);

// Alt with a letter, a digit, - or =; 0 where the PC has no such key.
KeyCode AltKey(char ch);

// A readable name for test failures: "F10", "Ctrl-Left", "'a'", "Alt-X".
std::string KeyName(KeyCode key);

}  // namespace terminal
