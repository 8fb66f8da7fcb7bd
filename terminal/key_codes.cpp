// PC key codes: what a US keyboard's keys give through the BIOS, and their
// names for test failures.
#include "terminal/key_codes.h"

#include <array>
#include <cstdio>

#include "terminal/cp437.h"

namespace terminal {

namespace {

// Scan code of the key that types each ASCII character 32-126 on a US
// keyboard (shifted characters share their key's code).
constexpr std::array<std::uint8_t, 95> kPrintableScan = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

constexpr std::uint8_t LetterScan(char upper) {
  return kPrintableScan[static_cast<std::size_t>(upper - ' ')];
}

struct NamedKey {
  KeyCode key;
  const char* name;
};

// Keys whose name is not made from a rule below.
constexpr NamedKey kNamedKeys[] = {
    {key::Esc, "Esc"},           {key::Enter, "Enter"},       {key::Backspace, "Backspace"},
    {key::Tab, "Tab"},           {key::ShiftTab, "Shift-Tab"}, {key::Ctrl2, "Ctrl-2"},
    {key::Home, "Home"},         {key::Up, "Up"},             {key::PgUp, "PgUp"},
    {key::Left, "Left"},         {key::Right, "Right"},       {key::End, "End"},
    {key::Down, "Down"},         {key::PgDn, "PgDn"},         {key::Ins, "Ins"},
    {key::Del, "Del"},           {key::CtrlPrtSc, "Ctrl-PrtSc"}, {key::CtrlLeft, "Ctrl-Left"},
    {key::CtrlRight, "Ctrl-Right"}, {key::CtrlEnd, "Ctrl-End"}, {key::CtrlPgDn, "Ctrl-PgDn"},
    {key::CtrlHome, "Ctrl-Home"}, {key::CtrlPgUp, "Ctrl-PgUp"}, {0x240A, "Ctrl-J"},
    {0x2B1C, "Ctrl-\\"},         {0x1B1D, "Ctrl-]"},          {0x071E, "Ctrl-^"},
    {0x0C1F, "Ctrl-_"},
};

}  // namespace

KeyCode FunctionKey(int number, unsigned modifiers) {
  if (number < 1 || number > 12) return 0;
  const bool low = number <= 10;
  const int index = low ? number - 1 : number - 11;
  int base;
  if (modifiers & kAlt) {
    base = low ? 0x68 : 0x8B;
  } else if (modifiers & kCtrl) {
    base = low ? 0x5E : 0x89;
  } else if (modifiers & kShift) {
    base = low ? 0x54 : 0x87;
  } else {
    base = low ? 0x3B : 0x85;
  }
  return MakeKey(static_cast<std::uint8_t>(base + index), 0);
}

KeyCode CharacterKey(std::uint8_t ch) {
  if (ch >= 0x20 && ch <= 0x7E) return MakeKey(kPrintableScan[ch - 0x20u], ch);
  if (ch >= 0x80) return MakeKey(0, ch);
  switch (ch) {
    case 0x00: return key::Ctrl2;       // NUL: Ctrl-2 (Ctrl-@)
    case 0x08: return key::Backspace;   // BS: Backspace (also Ctrl-H)
    case 0x09: return key::Tab;         // HT: Tab (also Ctrl-I)
    case 0x0D: return key::Enter;       // CR: Enter (also Ctrl-M)
    case 0x1B: return key::Esc;         // ESC
    case 0x1C: return MakeKey(0x2B, ch);  // Ctrl-backslash
    case 0x1D: return MakeKey(0x1B, ch);  // Ctrl-]
    case 0x1E: return MakeKey(0x07, ch);  // Ctrl-^ (Ctrl-6)
    case 0x1F: return MakeKey(0x0C, ch);  // Ctrl-_ (Ctrl--)
    case 0x7F: return MakeKey(0x0E, ch);  // DEL: Ctrl-Backspace on the PC
    default: return CtrlLetter(static_cast<char>('@' + ch));  // 1-26: Ctrl-A to Ctrl-Z
  }
}

KeyCode CtrlLetter(char letter) {
  const char upper = UpperAscii(letter);
  if (upper < 'A' || upper > 'Z') return 0;
  return MakeKey(LetterScan(upper), static_cast<std::uint8_t>(upper - '@'));
}

KeyCode AltKey(char ch) {
  const char upper = UpperAscii(ch);
  if (upper >= 'A' && upper <= 'Z') return MakeKey(LetterScan(upper), 0);
  if (ch >= '1' && ch <= '9') return MakeKey(static_cast<std::uint8_t>(0x78 + (ch - '1')), 0);
  if (ch == '0') return MakeKey(0x81, 0);
  if (ch == '-') return MakeKey(0x82, 0);
  if (ch == '=') return MakeKey(0x83, 0);
  return 0;
}

std::string KeyName(KeyCode key) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.key == key) return named.name;
  }
  const std::uint8_t ch = CharOf(key);
  if (ch == 0) {
    static constexpr const char* kPrefix[] = {"", "Shift-", "Ctrl-", "Alt-"};
    static constexpr unsigned kModifiers[] = {kNone, kShift, kCtrl, kAlt};
    for (int i = 0; i < 4; ++i) {
      for (int n = 1; n <= 12; ++n) {
        if (FunctionKey(n, kModifiers[i]) == key) return std::string(kPrefix[i]) + "F" + std::to_string(n);
      }
    }
    for (char c = 'A'; c <= 'Z'; ++c) {
      if (AltKey(c) == key) return std::string("Alt-") + c;
    }
    for (char c : std::string_view("1234567890-=")) {
      if (AltKey(c) == key) return std::string("Alt-") + c;
    }
  } else if (ch >= 1 && ch <= 26 && CtrlLetter(static_cast<char>('@' + ch)) == key) {
    return std::string("Ctrl-") + static_cast<char>('@' + ch);
  } else if (key == CharacterKey(ch)) {
    if (ch >= 0x20 && ch <= 0x7E) return std::string("'") + static_cast<char>(ch) + "'";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "'\\x%02X'", ch);
    return buffer;
  }
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%04X", key);
  return buffer;
}

}  // namespace terminal
