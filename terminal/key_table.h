// What whole key sequences mean. The grammar of escape sequences
// (key_decoder.cpp) takes a sequence whole and only then asks here; nothing
// here ever sees a partial sequence. Held here: the unmodified forms of the
// sequences terminals send for keys (xterm, tmux and screen, rxvt, the Linux
// console), the terminfo key strings added at start, the keys of the
// progressive keyboard protocol by number, and the modifier rules that turn
// a key and its modifiers into a PC code.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "terminal/key_codes.h"

namespace terminal {

// The modifiers a sequence's modifier parameter carries.
struct Modifiers {
  unsigned pc = kNone;    // Shift, Alt, Ctrl
  bool foreign = false;   // Super or Hyper: keys the PC lacks, so no code
  bool capsLock = false;  // the Caps Lock state (progressive protocol)
};

// The modifier parameter of the xterm forms: 1 + Shift 1 + Alt 2 + Ctrl 4
// (+ Meta 8, taken as Alt). Empty when the value is none.
std::optional<Modifiers> XtermModifiers(int parameter);

// The modifier parameter of the progressive protocol: 1 + Shift 1, Alt 2,
// Ctrl 4, Super 8, Hyper 16, Meta 32 (taken as Alt), Caps Lock 64, Num
// Lock 128. Empty when the value is none.
std::optional<Modifiers> ProtocolModifiers(int parameter);

// The PC code of a whole sequence in its unmodified form (CSI 15~, SS3 P,
// CSI D ...) pressed with `modifiers`: empty when the table does not know
// the sequence, 0 when the key went down but the PC has no code for it.
std::optional<KeyCode> KnownKey(std::string_view sequence, unsigned modifiers = kNone);

// The terminfo key strings of the terminal at hand.
class AddedKeys {
 public:
  AddedKeys();
  ~AddedKeys();
  AddedKeys(const AddedKeys&) = delete;
  AddedKeys& operator=(const AddedKeys&) = delete;

  // Only escape sequences: single bytes have fixed meanings.
  void Add(std::string_view bytes, KeyCode key);
  std::optional<KeyCode> Find(std::string_view sequence) const;

 private:
  struct Strings;
  std::unique_ptr<Strings> strings_;
};

// A typed character, with Alt (an ESC before it) or without: its PC code;
// 0 where the PC has none (a control key with Alt, a character code page
// 437 lacks).
KeyCode CharacterCode(char32_t character, bool alt);

// A key of the progressive protocol, CSI number:shifted ; modifiers ; text u.
struct ProtocolKey {
  int number = 0;   // a Unicode code point, or a functional key's number
  int shifted = 0;  // the key's shifted character where the terminal says it
  Modifiers modifiers;
  std::vector<char32_t> text;  // the text the key types, where the terminal says it
};

// The PC codes the key gives, appended to `out` (one 0 for a key that went
// down without a code: a modifier alone, Caps Lock, F13).
void ProtocolKeyCodes(const ProtocolKey& key, std::vector<KeyCode>& out);

}  // namespace terminal
