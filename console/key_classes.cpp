// How the console classes a PC key code: plain or extended, reported or dropped, word characters.
#include "console/key_classes.h"

namespace console::key_classes {

namespace {

constexpr bool InRange(std::uint8_t value, int low, int high) { return value >= low && value <= high; }

}  // namespace

ConsoleKey Classify(terminal::KeyCode key) {
  const std::uint8_t ch = terminal::CharOf(key);
  const std::uint8_t scan = terminal::ScanOf(key);
  // 0x4800 and 0x48E0 both give {true, 0x48}, while 0x1E61 gives {false, 0x61}, the letter a.
  if (ch == 0 || ch == 0xE0 || ch == 0xF0) return {true, scan};
  return {false, ch};
}

bool IsPlainFunctionKey(std::uint8_t scan) {
  // F11 and F12 (0x85, 0x86) do not follow on from F10 (0x44).
  return InRange(scan, 0x3B, 0x44) || scan == 0x85 || scan == 0x86;
}

bool IsModifiedFunctionKey(std::uint8_t scan) {
  // Shift-F1..F10 0x54-0x5D, Ctrl 0x5E-0x67, Alt 0x68-0x71;
  // Shift/Ctrl/Alt-F11 and F12 0x87-0x8C.
  return InRange(scan, 0x54, 0x71) || InRange(scan, 0x87, 0x8C);
}

bool IsAltCharacter(std::uint8_t scan) {
  // Alt-Q..P, Alt-A..L, Alt-Z..M, then Alt-1..0, Alt--, Alt-=.
  return InRange(scan, 0x10, 0x19) || InRange(scan, 0x1E, 0x26) || InRange(scan, 0x2C, 0x32) ||
         InRange(scan, 0x78, 0x83);
}

bool IsReportedExtendedKey(std::uint8_t scan) {
  using namespace terminal;
  // The key constants are whole key codes, so the scan code is put back into that form with
  // character 0.
  switch (MakeKey(scan, 0)) {
    case key::Home:
    case key::End:
    case key::PgUp:
    case key::PgDn:
    case key::Ins:
    case key::Del:
    case key::Up:
    case key::Down:
    case key::Left:
    case key::Right:
    case key::CtrlLeft:
    case key::CtrlRight:
    case key::CtrlHome:
    case key::CtrlEnd:
    case key::CtrlPgUp:
    case key::CtrlPgDn:
    case key::CtrlPrtSc:
    case key::ShiftTab:
    case key::Ctrl2:
      return true;
    default:
      return IsPlainFunctionKey(scan) || IsModifiedFunctionKey(scan) || IsAltCharacter(scan);
  }
}

// ASCII only: an accented letter of the code page ends a word.
bool IsWordCharacter(std::uint8_t ch) {
  return InRange(ch, '0', '9') || InRange(ch, 'A', 'Z') || InRange(ch, 'a', 'z');
}

}  // namespace console::key_classes
