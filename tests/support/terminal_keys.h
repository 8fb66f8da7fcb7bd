// The bytes an xterm sends for keys and mouse reports (ESC is 0x1b, CSI is
// ESC [, SS3 is ESC O), for tests that type into a program.
#pragma once

#include <string>

namespace test_support {

enum class Key {
  Enter,      // CR
  Esc,        // ESC alone
  Tab,        // HT
  ShiftTab,   // CSI Z
  Backspace,  // DEL 0x7f
  Up, Down, Right, Left,      // CSI A B C D
  Home, End,                  // CSI H, CSI F
  Ins, Del, PgUp, PgDn,       // CSI 2~ 3~ 5~ 6~
};

// Modifiers, as in the CSI parameter 1 + Shift 1 + Alt 2 + Ctrl 4.
enum : unsigned { kNoModifier = 0, kShiftKey = 1, kAltKey = 2, kCtrlKey = 4 };

// With modifiers: arrows, Home and End as CSI 1;mX, the ~ keys as
// CSI n;m~, Enter/Esc/Tab/Backspace with Alt as ESC before them.
std::string KeyBytes(Key key, unsigned modifiers = kNoModifier);

// F1-F4 as SS3 P..S (CSI 1;mP..S with modifiers), F5-F12 as CSI 15~ ..
// 24~ (CSI n;m~ with modifiers).
std::string FunctionKeyBytes(int n, unsigned modifiers = kNoModifier);

// Ctrl with a letter (either case) or with @ [ \ ] ^ _: one control byte.
std::string CtrlBytes(char c);

// Alt with a character: ESC and the character (xterm with mode 1036).
std::string AltBytes(char c);

// Mouse reports; cells counted from 0. SGR: CSI < b ; col+1 ; row+1 M
// (press or motion) or m (release). X10: CSI M, then b+32, col+33, row+33.
std::string MouseSgrBytes(bool press, int button, int row0, int col0);
std::string MouseX10Bytes(int button, int row0, int col0);

}  // namespace test_support
