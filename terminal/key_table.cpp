// The key table: sequences, terminfo strings and protocol key numbers ->
// PC codes, with the modifier rules.
#include "terminal/key_table.h"

#include <cstdint>
#include <utility>

#include "terminal/cp437.h"

namespace terminal {

namespace {

// What a key sequence in the table stands for, before the modifiers that
// came with it are applied.
struct Meaning {
  enum class Kind : std::uint8_t {
    Function,  // F1-F12, `value` the number
    Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del,
    Begin,     // keypad 5 without Num Lock: a key the PC gives no code for
    BackTab,   // Shift-Tab
    Keypad,    // a keypad key in application mode, `value` its character
  };
  Kind kind;
  int value = 0;
  unsigned modifiers = kNone;  // implied by the sequence itself (rxvt, Linux console)
};

using K = Meaning::Kind;

struct TableEntry {
  const char* bytes;
  Meaning meaning;
};

// The unmodified forms of every key sequence the decoder knows. Modified
// forms (CSI 1;5D, CSI 15;2~, SS3 5P, CSI 7^ ...) are found from these.
const TableEntry kKeyTable[] = {
    // F1-F4: SS3 P-S (xterm, tmux), CSI P-S (the base of CSI 1;2P),
    // CSI 11~-14~ (rxvt), CSI [ A-E (Linux console, with F5).
    {"\x1bOP", {K::Function, 1}}, {"\x1bOQ", {K::Function, 2}},
    {"\x1bOR", {K::Function, 3}}, {"\x1bOS", {K::Function, 4}},
    {"\x1b[P", {K::Function, 1}}, {"\x1b[Q", {K::Function, 2}},
    {"\x1b[R", {K::Function, 3}}, {"\x1b[S", {K::Function, 4}},
    {"\x1b[11~", {K::Function, 1}}, {"\x1b[12~", {K::Function, 2}},
    {"\x1b[13~", {K::Function, 3}}, {"\x1b[14~", {K::Function, 4}},
    {"\x1b[[A", {K::Function, 1}}, {"\x1b[[B", {K::Function, 2}},
    {"\x1b[[C", {K::Function, 3}}, {"\x1b[[D", {K::Function, 4}},
    {"\x1b[[E", {K::Function, 5}},
    // F5-F12.
    {"\x1b[15~", {K::Function, 5}}, {"\x1b[17~", {K::Function, 6}},
    {"\x1b[18~", {K::Function, 7}}, {"\x1b[19~", {K::Function, 8}},
    {"\x1b[20~", {K::Function, 9}}, {"\x1b[21~", {K::Function, 10}},
    {"\x1b[23~", {K::Function, 11}}, {"\x1b[24~", {K::Function, 12}},
    // Shift-F3 to Shift-F10 of the Linux console and rxvt (their Shift-F1
    // and Shift-F2 send the bytes of F11 and F12, and are taken as those).
    {"\x1b[25~", {K::Function, 3, kShift}}, {"\x1b[26~", {K::Function, 4, kShift}},
    {"\x1b[28~", {K::Function, 5, kShift}}, {"\x1b[29~", {K::Function, 6, kShift}},
    {"\x1b[31~", {K::Function, 7, kShift}}, {"\x1b[32~", {K::Function, 8, kShift}},
    {"\x1b[33~", {K::Function, 9, kShift}}, {"\x1b[34~", {K::Function, 10, kShift}},
    // Arrows, Home, End, keypad 5: CSI (normal mode) and SS3 (keypad
    // transmit mode).
    {"\x1b[A", {K::Up}}, {"\x1b[B", {K::Down}}, {"\x1b[C", {K::Right}}, {"\x1b[D", {K::Left}},
    {"\x1b[H", {K::Home}}, {"\x1b[F", {K::End}}, {"\x1b[E", {K::Begin}}, {"\x1b[G", {K::Begin}},
    {"\x1bOA", {K::Up}}, {"\x1bOB", {K::Down}}, {"\x1bOC", {K::Right}}, {"\x1bOD", {K::Left}},
    {"\x1bOH", {K::Home}}, {"\x1bOF", {K::End}}, {"\x1bOE", {K::Begin}},
    // rxvt: CSI a-d Shift-arrows, SS3 a-d Ctrl-arrows.
    {"\x1b[a", {K::Up, 0, kShift}}, {"\x1b[b", {K::Down, 0, kShift}},
    {"\x1b[c", {K::Right, 0, kShift}}, {"\x1b[d", {K::Left, 0, kShift}},
    {"\x1bOa", {K::Up, 0, kCtrl}}, {"\x1bOb", {K::Down, 0, kCtrl}},
    {"\x1bOc", {K::Right, 0, kCtrl}}, {"\x1bOd", {K::Left, 0, kCtrl}},
    // The editing block: CSI 1~ and 4~ (tmux, Linux console), 7~ and 8~
    // (rxvt) for Home and End.
    {"\x1b[1~", {K::Home}}, {"\x1b[2~", {K::Ins}}, {"\x1b[3~", {K::Del}},
    {"\x1b[4~", {K::End}}, {"\x1b[5~", {K::PgUp}}, {"\x1b[6~", {K::PgDn}},
    {"\x1b[7~", {K::Home}}, {"\x1b[8~", {K::End}},
    // Shift-Tab: CSI Z, and ESC Tab on the Linux console.
    {"\x1b[Z", {K::BackTab}}, {"\x1b\t", {K::BackTab}},
    // The keypad in application mode.
    {"\x1bOM", {K::Keypad, '\r'}}, {"\x1bOX", {K::Keypad, '='}},
    {"\x1bOj", {K::Keypad, '*'}}, {"\x1bOk", {K::Keypad, '+'}}, {"\x1bOl", {K::Keypad, ','}},
    {"\x1bOm", {K::Keypad, '-'}}, {"\x1bOn", {K::Keypad, '.'}}, {"\x1bOo", {K::Keypad, '/'}},
    {"\x1bOp", {K::Keypad, '0'}}, {"\x1bOq", {K::Keypad, '1'}}, {"\x1bOr", {K::Keypad, '2'}},
    {"\x1bOs", {K::Keypad, '3'}}, {"\x1bOt", {K::Keypad, '4'}}, {"\x1bOu", {K::Keypad, '5'}},
    {"\x1bOv", {K::Keypad, '6'}}, {"\x1bOw", {K::Keypad, '7'}}, {"\x1bOx", {K::Keypad, '8'}},
    {"\x1bOy", {K::Keypad, '9'}},
};

// The PC code of a key with modifiers; 0 where the PC has none (the key
// still went down: a KeyDown).
KeyCode Resolve(const Meaning& meaning, unsigned extra) {
  const unsigned mods = meaning.modifiers | extra;
  const bool alt = mods & kAlt;
  const bool ctrl = mods & kCtrl;
  // Ctrl with a key of the editing block; 0 where the PC has no Ctrl form.
  auto editing = [&](KeyCode plain, KeyCode withCtrl) -> KeyCode {
    if (alt) return 0;
    return ctrl ? withCtrl : plain;
  };
  switch (meaning.kind) {
    case K::Function: return FunctionKey(meaning.value, mods);
    case K::Up: return editing(key::Up, 0);
    case K::Down: return editing(key::Down, 0);
    case K::Left: return editing(key::Left, key::CtrlLeft);
    case K::Right: return editing(key::Right, key::CtrlRight);
    case K::Home: return editing(key::Home, key::CtrlHome);
    case K::End: return editing(key::End, key::CtrlEnd);
    case K::PgUp: return editing(key::PgUp, key::CtrlPgUp);
    case K::PgDn: return editing(key::PgDn, key::CtrlPgDn);
    case K::Ins: return editing(key::Ins, 0);
    case K::Del: return editing(key::Del, 0);
    case K::Begin: return 0;
    case K::BackTab: return alt || ctrl ? 0 : key::ShiftTab;
    case K::Keypad: return CharacterKey(static_cast<std::uint8_t>(meaning.value));
  }
  return 0;
}

// A byte trie: the key table, and apart from it the terminfo strings.
template <typename Value>
class Trie {
 public:
  Trie() : nodes_(1) {}

  void Insert(std::string_view bytes, const Value& value) {
    std::size_t node = 0;
    for (char c : bytes) {
      const auto byte = static_cast<std::uint8_t>(c);
      std::size_t next = Child(node, byte);
      if (next == 0) {
        next = nodes_.size();
        nodes_[node].children.emplace_back(byte, next);
        nodes_.emplace_back();
      }
      node = next;
    }
    nodes_[node].value = value;
  }

  const Value* Find(std::string_view bytes) const {
    std::size_t node = 0;
    for (char c : bytes) {
      node = Child(node, static_cast<std::uint8_t>(c));
      if (node == 0) return nullptr;
    }
    return nodes_[node].value ? &*nodes_[node].value : nullptr;
  }

 private:
  struct Node {
    std::vector<std::pair<std::uint8_t, std::size_t>> children;
    std::optional<Value> value;
  };

  std::size_t Child(std::size_t node, std::uint8_t byte) const {
    for (const auto& [b, next] : nodes_[node].children) {
      if (b == byte) return next;
    }
    return 0;  // the root is nobody's child
  }

  std::vector<Node> nodes_;
};

const Trie<Meaning>& BuiltIn() {
  static const Trie<Meaning> table = [] {
    Trie<Meaning> trie;
    for (const TableEntry& entry : kKeyTable) trie.Insert(entry.bytes, entry.meaning);
    return trie;
  }();
  return table;
}


// Functional keys of the progressive protocol by number (the Unicode
// private use area; the rest of it gives no code).
struct NumberedKey {
  int number;
  Meaning meaning;
};
constexpr NumberedKey kProtocolKeys[] = {
    // The keypad.
    {57399, {K::Keypad, '0'}}, {57400, {K::Keypad, '1'}}, {57401, {K::Keypad, '2'}},
    {57402, {K::Keypad, '3'}}, {57403, {K::Keypad, '4'}}, {57404, {K::Keypad, '5'}},
    {57405, {K::Keypad, '6'}}, {57406, {K::Keypad, '7'}}, {57407, {K::Keypad, '8'}},
    {57408, {K::Keypad, '9'}}, {57409, {K::Keypad, '.'}}, {57410, {K::Keypad, '/'}},
    {57411, {K::Keypad, '*'}}, {57412, {K::Keypad, '-'}}, {57413, {K::Keypad, '+'}},
    {57414, {K::Keypad, '\r'}}, {57415, {K::Keypad, '='}}, {57416, {K::Keypad, ','}},
    {57417, {K::Left}}, {57418, {K::Right}}, {57419, {K::Up}}, {57420, {K::Down}},
    {57421, {K::PgUp}}, {57422, {K::PgDn}}, {57423, {K::Home}}, {57424, {K::End}},
    {57425, {K::Ins}}, {57426, {K::Del}}, {57427, {K::Begin}},
};
constexpr int kPrintScreen = 57361;

// The character Shift makes of a key on a US keyboard.
char32_t UsShifted(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  constexpr std::string_view kPairs = "`~1!2@3#4$5%6^7&8*9(0)-_=+[{]}\\|;:'\",<.>/?";
  for (std::size_t i = 0; i + 1 < kPairs.size(); i += 2) {
    if (static_cast<char32_t>(kPairs[i]) == c) return static_cast<unsigned char>(kPairs[i + 1]);
  }
  return c;
}

// The control character Ctrl makes of a key, as terminals send it without
// the protocol; empty where there is none.
std::optional<char32_t> ControlCharacter(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= '@' && c <= '_')) return c & 0x1Fu;
  switch (c) {
    case ' ': case '2': return 0x00;  // Ctrl-Space, Ctrl-2: NUL
    case '6': return 0x1E;            // Ctrl-6: Ctrl-^
    case '-': return 0x1F;            // Ctrl--: Ctrl-_
    default: return std::nullopt;
  }
}

std::optional<Modifiers> ModifierBits(int parameter, int limit, unsigned altBits) {
  if (parameter < 1 || parameter > limit) return std::nullopt;
  const unsigned bits = static_cast<unsigned>(parameter - 1);
  Modifiers m;
  m.pc = bits & (kShift | kAlt | kCtrl);
  if (bits & altBits) m.pc |= kAlt;
  m.foreign = (bits & ~altBits & (8u | 16u | 32u)) != 0;
  m.capsLock = (bits & 64u) != 0 && limit > 16;
  return m;
}

}  // namespace

std::optional<Modifiers> XtermModifiers(int parameter) { return ModifierBits(parameter, 16, 8u); }

std::optional<Modifiers> ProtocolModifiers(int parameter) { return ModifierBits(parameter, 256, 32u); }

std::optional<KeyCode> KnownKey(std::string_view sequence, unsigned modifiers) {
  const Meaning* meaning = BuiltIn().Find(sequence);
  if (meaning == nullptr) return std::nullopt;
  return Resolve(*meaning, modifiers);
}

struct AddedKeys::Strings : Trie<KeyCode> {};

AddedKeys::AddedKeys() : strings_(std::make_unique<Strings>()) {}
AddedKeys::~AddedKeys() = default;

void AddedKeys::Add(std::string_view bytes, KeyCode key) {
  if (bytes.size() < 2 || bytes[0] != '\x1b' || key == 0) return;
  strings_->Insert(bytes, key);
}

std::optional<KeyCode> AddedKeys::Find(std::string_view sequence) const {
  const KeyCode* code = strings_->Find(sequence);
  if (code == nullptr) return std::nullopt;
  return *code;
}

KeyCode CharacterCode(char32_t character, bool alt) {
  if (character == 0x7F) return alt ? 0 : key::Backspace;  // DEL: the Backspace key
  if (character < 0x80) {
    const auto byte = static_cast<std::uint8_t>(character);
    // Alt with a control key, or a character the PC has no Alt code for,
    // gives no code.
    if (alt) return byte >= 0x20 && byte < 0x7F ? AltKey(static_cast<char>(byte)) : 0;
    return CharacterKey(byte);
  }
  const std::optional<std::uint8_t> pc = UnicodeToCp437(character);
  return pc && !alt ? CharacterKey(*pc) : 0;
}

void ProtocolKeyCodes(const ProtocolKey& key, std::vector<KeyCode>& out) {
  const Modifiers& m = key.modifiers;
  const bool alt = m.pc & kAlt;
  const bool ctrl = m.pc & kCtrl;
  const bool shift = m.pc & kShift;
  if (m.foreign) return out.push_back(0);
  switch (key.number) {
    case 27: return out.push_back(alt ? 0 : key::Esc);
    case 13: return out.push_back(alt ? 0 : key::Enter);
    case 9: return out.push_back(alt || ctrl ? 0 : shift ? key::ShiftTab : key::Tab);
    case 127: return out.push_back(alt ? 0 : key::Backspace);
    case kPrintScreen: return out.push_back(ctrl && !alt ? key::CtrlPrtSc : 0);
    default: break;
  }
  for (const NumberedKey& numbered : kProtocolKeys) {
    if (numbered.number == key.number) return out.push_back(Resolve(numbered.meaning, m.pc));
  }
  // The rest of the private use area: Caps Lock, Num Lock, Shift, Ctrl, Alt
  // and the other modifier keys alone, F13 and up, media keys.
  if (key.number >= 0xE000 && key.number <= 0xF8FF) return out.push_back(0);
  if (key.number <= 0 || key.number > 0x10FFFF) return;

  if (!key.text.empty() && !alt && !ctrl) {
    for (char32_t c : key.text) out.push_back(CharacterCode(c, false));
    return;
  }
  auto c = static_cast<char32_t>(key.number);
  if (shift) c = key.shifted > 0 ? static_cast<char32_t>(key.shifted) : UsShifted(c);
  if (m.capsLock && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) c ^= 0x20;
  if (ctrl) {
    const std::optional<char32_t> control = ControlCharacter(c);
    return out.push_back(control ? CharacterCode(*control, alt) : 0);
  }
  out.push_back(CharacterCode(c, alt));
}

}  // namespace terminal
