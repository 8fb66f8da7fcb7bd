#include "tests/support/terminal_keys.h"

#include <cctype>
#include <stdexcept>
#include <string>
#include <string_view>

namespace test_support {
namespace {

constexpr char kEsc = '\x1b';
// Constant-initialised, so that key strings built by other files' globals
// at start-up never see them empty.
constexpr std::string_view kCsi = "\x1b[";
constexpr std::string_view kSs3 = "\x1bO";

std::string ModifierParameter(unsigned modifiers) { return std::to_string(1 + modifiers); }

// CSI n~ keys: CSI n~ alone, CSI n;m~ with modifiers.
std::string TildeKey(int n, unsigned modifiers) {
  if (modifiers == kNoModifier) return std::string(kCsi) + std::to_string(n) + "~";
  return std::string(kCsi) + std::to_string(n) + ";" + ModifierParameter(modifiers) + "~";
}

// Keys with a final letter: CSI X alone, CSI 1;mX with modifiers.
std::string LetterKey(char final, unsigned modifiers) {
  if (modifiers == kNoModifier) return std::string(kCsi) + final;
  return std::string(kCsi) + "1;" + ModifierParameter(modifiers) + final;
}

// A key that is one byte: Alt puts ESC before it; other modifiers are lost.
std::string ByteKey(char byte, unsigned modifiers) {
  std::string out;
  if (modifiers & kAltKey) out += kEsc;
  out += byte;
  return out;
}

}  // namespace

std::string KeyBytes(Key key, unsigned modifiers) {
  switch (key) {
    case Key::Enter: return ByteKey('\r', modifiers);
    case Key::Esc: return ByteKey(kEsc, modifiers);
    case Key::Tab: return ByteKey('\t', modifiers);
    case Key::ShiftTab: return std::string(kCsi) + "Z";
    case Key::Backspace:
      // Ctrl-Backspace sends BS, plain Backspace DEL.
      return ByteKey((modifiers & kCtrlKey) ? '\x08' : '\x7f', modifiers);
    case Key::Up: return LetterKey('A', modifiers);
    case Key::Down: return LetterKey('B', modifiers);
    case Key::Right: return LetterKey('C', modifiers);
    case Key::Left: return LetterKey('D', modifiers);
    case Key::Home: return LetterKey('H', modifiers);
    case Key::End: return LetterKey('F', modifiers);
    case Key::Ins: return TildeKey(2, modifiers);
    case Key::Del: return TildeKey(3, modifiers);
    case Key::PgUp: return TildeKey(5, modifiers);
    case Key::PgDn: return TildeKey(6, modifiers);
  }
  throw std::invalid_argument("KeyBytes: unknown key");
}

std::string FunctionKeyBytes(int n, unsigned modifiers) {
  if (n >= 1 && n <= 4) {
    const char final = static_cast<char>('P' + (n - 1));
    if (modifiers == kNoModifier) return std::string(kSs3) + final;
    return std::string(kCsi) + "1;" + ModifierParameter(modifiers) + final;
  }
  // F5..F12; the numbers skip 16 and 22 as on the VT220.
  static constexpr int kTilde[] = {15, 17, 18, 19, 20, 21, 23, 24};
  if (n >= 5 && n <= 12) return TildeKey(kTilde[n - 5], modifiers);
  throw std::invalid_argument("FunctionKeyBytes: F" + std::to_string(n));
}

std::string CtrlBytes(char c) {
  const unsigned char u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
  if (u < '@' || u > '_') throw std::invalid_argument(std::string("CtrlBytes: ") + c);
  return std::string(1, static_cast<char>(u & 0x1f));
}

std::string AltBytes(char c) { return std::string(1, kEsc) + c; }

std::string MouseSgrBytes(bool press, int button, int row0, int col0) {
  return std::string(kCsi) + "<" + std::to_string(button) + ";" + std::to_string(col0 + 1) + ";" +
         std::to_string(row0 + 1) + (press ? "M" : "m");
}

std::string MouseX10Bytes(int button, int row0, int col0) {
  std::string out = std::string(kCsi) + "M";
  out += static_cast<char>(button + 32);
  out += static_cast<char>(col0 + 33);
  out += static_cast<char>(row0 + 33);
  return out;
}

}  // namespace test_support
