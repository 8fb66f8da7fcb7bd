// Terminal input bytes -> PC key codes and mouse reports.
//
// The bytes pass through a small state machine that knows the shape of
// escape sequences (CSI parameters, intermediates and final byte; SS3;
// string sequences up to their terminator), so a sequence is always taken
// whole, known or not. A complete sequence is then looked up in a table of
// key sequences held in a trie: first as it stands, then in its base form
// with the modifier parameter taken off (CSI 1;5D is CSI D with Ctrl), and
// last among the terminfo strings added at start. Whatever none of these
// knows is dropped: a broken or unknown sequence never types characters.
#include "terminal/key_decoder.h"

#include <cstdint>
#include <string>
#include <utility>

#include "terminal/cp437.h"

namespace platform {

namespace {

constexpr char kEsc = '\x1b';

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

const Trie<Meaning>& KeyTable() {
  static const Trie<Meaning> table = [] {
    Trie<Meaning> trie;
    for (const TableEntry& entry : kKeyTable) trie.Insert(entry.bytes, entry.meaning);
    return trie;
  }();
  return table;
}

// The modifier parameter of xterm's forms: 1 + Shift 1 + Alt 2 + Ctrl 4
// (+ Meta 8, taken as Alt). Empty when the value is not one.
std::optional<unsigned> ModifiersOf(int parameter) {
  if (parameter < 1 || parameter > 16) return std::nullopt;
  const unsigned bits = static_cast<unsigned>(parameter - 1);
  unsigned mods = bits & (kShift | kAlt | kCtrl);
  if (bits & 8) mods |= kAlt;
  return mods;
}

// Mouse buttons as the terminal numbers them (0 left, 1 middle, 2 right)
// -> the driver's bits (bit 0 left, bit 1 right, bit 2 middle).
constexpr std::uint8_t kButtonBits[3] = {1, 4, 2};

// The longest sequence kept for the table look-up; longer ones (none is a
// key) are still taken whole, then dropped.
constexpr std::size_t kMaxSequence = 32;
// Parameters are clamped here: far larger than any screen, small enough
// that arithmetic on them cannot overflow.
constexpr int kMaxParameter = 99999;

}  // namespace

struct KeyDecoder::Impl {
  enum class State : std::uint8_t {
    Ground,
    Escape,      // ESC seen
    Csi,         // ESC [ and parameters
    LinuxFkey,   // ESC [ [: one more byte
    MouseX10,    // ESC [ M: three raw bytes
    Ss3,         // ESC O and parameters
    String,      // ESC ] or ESC P: up to BEL or ESC backslash
    StringEsc,   // ESC inside a string
    Utf8,        // inside a multi-byte character
  };

  State state = State::Ground;
  std::string sequence;      // the bytes of the escape sequence so far
  bool discard = false;      // malformed or too long: taken whole, then dropped
  TimePoint deadline{};

  char32_t codePoint = 0;    // UTF-8 being assembled
  int utf8Missing = 0;
  int utf8Length = 0;
  bool utf8WithAlt = false;  // ESC before the character: Alt with it

  std::uint8_t heldButtons = 0;
  bool cursorQueryOutstanding = false;

  Trie<KeyCode> added;  // terminfo strings

  void Emit(KeyCode code, std::vector<InputEvent>& out) {
    out.push_back(code ? InputEvent::OfKey(code) : InputEvent::Of(InputEvent::Kind::KeyDown));
  }

  void Begin(State next, char byte) {
    state = next;
    sequence.assign(1, byte);
    discard = false;
  }

  void Keep(char byte) {
    if (sequence.size() < kMaxSequence) {
      sequence.push_back(byte);
    } else {
      discard = true;
    }
  }

  void Step(std::uint8_t byte, std::vector<InputEvent>& out) {
    const char c = static_cast<char>(byte);
    switch (state) {
      case State::Ground: return Ground(byte, out);
      case State::Escape: return AfterEscape(byte, out);
      case State::Csi: return InCsi(byte, out);
      case State::LinuxFkey:
        if (byte == 0x1b) return Restart();
        state = State::Ground;
        Keep(c);
        if (const Meaning* m = KeyTable().Find(sequence)) return Emit(Resolve(*m, kNone), out);
        return FromAdded(out);
      case State::MouseX10:
        if (byte == 0x1b) return Restart();
        if (byte < 0x20) {  // not a report byte: the report is broken
          state = State::Ground;
          return;
        }
        Keep(c);
        if (sequence.size() == 6) {
          state = State::Ground;
          Mouse(static_cast<std::uint8_t>(sequence[3]) - 32, static_cast<std::uint8_t>(sequence[4]) - 32,
                static_cast<std::uint8_t>(sequence[5]) - 32, false, false, out);
        }
        return;
      case State::Ss3: return InSs3(byte, out);
      case State::String:
        if (byte == 0x1b) {
          state = State::StringEsc;
        } else if (byte == 0x07) {  // BEL ends an OSC
          state = State::Ground;
        } else {
          Keep(c);
        }
        return;
      case State::StringEsc:
        if (byte == '\\') {  // ST: the string is over, and dropped
          state = State::Ground;
          return;
        }
        // The string was cut short by a new sequence.
        Begin(State::Escape, kEsc);
        return AfterEscape(byte, out);
      case State::Utf8: return InUtf8(byte, out);
    }
  }

  // Drops the sequence in progress: a new one starts with this ESC.
  void Restart() { Begin(State::Escape, kEsc); }

  void Ground(std::uint8_t byte, std::vector<InputEvent>& out) {
    if (byte == 0x1b) return Begin(State::Escape, kEsc);
    if (byte == 0x7f) return Emit(key::Backspace, out);  // DEL: the Backspace key
    if (byte < 0x80) return Emit(CharacterKey(byte), out);
    StartUtf8(byte, false);
  }

  void StartUtf8(std::uint8_t byte, bool withAlt) {
    if (byte >= 0xC2 && byte <= 0xDF) {
      utf8Length = 2;
      codePoint = byte & 0x1Fu;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      utf8Length = 3;
      codePoint = byte & 0x0Fu;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      utf8Length = 4;
      codePoint = byte & 0x07u;
    } else {
      state = State::Ground;  // a continuation byte or an invalid lead: dropped
      return;
    }
    utf8Missing = utf8Length - 1;
    utf8WithAlt = withAlt;
    state = State::Utf8;
    sequence.clear();
  }

  void InUtf8(std::uint8_t byte, std::vector<InputEvent>& out) {
    if ((byte & 0xC0) != 0x80) {
      // The character is broken off: drop it, and take this byte afresh.
      state = State::Ground;
      return Ground(byte, out);
    }
    codePoint = codePoint << 6 | (byte & 0x3Fu);
    if (--utf8Missing > 0) return;
    state = State::Ground;
    static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    const bool valid = codePoint >= kSmallest[utf8Length] && codePoint <= 0x10FFFF &&
                       !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
    if (!valid) return;  // overlong forms and surrogates are not characters
    const std::optional<std::uint8_t> pc = UnicodeToCp437(codePoint);
    // A character CP437 lacks, or Alt with one, gives no code.
    Emit(pc && !utf8WithAlt ? CharacterKey(*pc) : 0, out);
  }

  void AfterEscape(std::uint8_t byte, std::vector<InputEvent>& out) {
    const char c = static_cast<char>(byte);
    switch (byte) {
      case '[': state = State::Csi; Keep(c); return;
      case 'O': state = State::Ss3; Keep(c); return;
      case ']': case 'P': state = State::String; Keep(c); return;  // OSC, DCS
      case 0x1b: Emit(key::Esc, out); return;  // ESC ESC: Esc, and a new ESC
      default: break;
    }
    state = State::Ground;
    Keep(c);
    if (const Meaning* m = KeyTable().Find(sequence)) return Emit(Resolve(*m, kNone), out);
    if (const KeyCode* code = added.Find(sequence)) return Emit(*code, out);
    if (byte >= 0x80) return StartUtf8(byte, true);
    // ESC before a character: Alt with it. Alt with a control key, or a
    // character the PC has no Alt code for, gives no code.
    Emit(byte >= 0x20 && byte < 0x7f ? AltKey(c) : 0, out);
  }

  void InCsi(std::uint8_t byte, std::vector<InputEvent>& out) {
    const char c = static_cast<char>(byte);
    if (byte == '[' && sequence.size() == 2) {  // ESC [ [: Linux console F1-F5
      state = State::LinuxFkey;
      Keep(c);
      return;
    }
    if (byte == '$' && RxvtShiftForm()) {
      // rxvt's CSI n $ (Shift with an editing or function key) ends on
      // what is otherwise an intermediate byte.
      state = State::Ground;
      Keep(c);
      return CompleteCsi(out);
    }
    if (byte >= 0x20 && byte <= 0x3F) {
      // Parameter bytes 0x30-0x3F, then intermediates 0x20-0x2F.
      const bool intermediateSeen =
          sequence.size() > 2 && static_cast<std::uint8_t>(sequence.back()) < 0x30;
      Keep(c);
      if (byte >= 0x30 && intermediateSeen) discard = true;  // a parameter after an intermediate
      return;
    }
    if (byte >= 0x40 && byte <= 0x7E) {
      state = State::Ground;
      Keep(c);
      if (discard) return;
      if (sequence == "\x1b[M") {  // X10 mouse report: three bytes follow
        state = State::MouseX10;
        return;
      }
      return CompleteCsi(out);
    }
    if (byte == 0x1b) return Restart();
    state = State::Ground;  // a control or 8-bit byte inside: broken, dropped
  }

  // ESC [ and one number, nothing else.
  bool RxvtShiftForm() const {
    if (discard || sequence.size() < 3) return false;
    for (std::size_t i = 2; i < sequence.size(); ++i) {
      if (sequence[i] < '0' || sequence[i] > '9') return false;
    }
    return true;
  }

  void InSs3(std::uint8_t byte, std::vector<InputEvent>& out) {
    const char c = static_cast<char>(byte);
    if ((byte >= '0' && byte <= '9') || byte == ';') {
      Keep(c);
      return;
    }
    if (byte >= 0x40 && byte <= 0x7E) {
      state = State::Ground;
      Keep(c);
      if (discard) return;
      return CompleteSs3(out);
    }
    if (byte == 0x1b) return Restart();
    state = State::Ground;
  }

  // The parameters between `from` and the final byte; false when one is
  // not a plain number (sub-parameters, a marker in the middle).
  bool Parameters(std::size_t from, std::vector<int>& params) const {
    const std::size_t end = sequence.size() - 1;
    params.assign(1, 0);
    bool any = false;
    for (std::size_t i = from; i < end; ++i) {
      const char c = sequence[i];
      if (c == ';') {
        params.push_back(0);
      } else if (c >= '0' && c <= '9') {
        int& p = params.back();
        p = p * 10 + (c - '0');
        if (p > kMaxParameter) p = kMaxParameter;
        any = true;
      } else {
        return false;
      }
    }
    if (!any && params.size() == 1) params.clear();
    return true;
  }

  void CompleteCsi(std::vector<InputEvent>& out) {
    if (const Meaning* m = KeyTable().Find(sequence)) return Emit(Resolve(*m, kNone), out);
    const char final = sequence.back();
    const char marker = sequence[2];
    const bool hasMarker = marker >= 0x3C && marker <= 0x3F;  // < = > ?
    std::vector<int> p;
    if (Parameters(hasMarker ? 3 : 2, p)) {
      if (marker == '<' && (final == 'M' || final == 'm') && p.size() == 3) {
        // SGR mouse: CSI < b ; x ; y M (press, motion) or m (release).
        return Mouse(p[0], p[1], p[2], final == 'm', true, out);
      }
      if (final == 'R' && p.size() >= 2 && (marker == '?' || (!hasMarker && cursorQueryOutstanding && p.size() == 2))) {
        // Cursor position report: CSI row ; col R (CSI ? row ; col R).
        cursorQueryOutstanding = false;
        InputEvent report = InputEvent::Of(InputEvent::Kind::CursorReport);
        report.row = p[0] - 1;
        report.column = p[1] - 1;
        out.push_back(report);
        return;
      }
      if (!hasMarker && final == 'M' && p.size() == 3) {
        // rxvt's decimal mouse report: CSI b+32 ; x ; y M.
        return Mouse(p[0] - 32, p[1], p[2], false, false, out);
      }
      if (!hasMarker && KeyWithModifiers(p, out)) return;
    }
    FromAdded(out);
  }

  // CSI n ; m ~ (and rxvt's CSI n ^, n $, n @), CSI 1 ; m X: the base
  // form's key with the modifiers.
  bool KeyWithModifiers(const std::vector<int>& p, std::vector<InputEvent>& out) {
    const char final = sequence.back();
    if (p.empty() || p.size() > 2) return false;
    unsigned mods = kNone;
    if (p.size() == 2) {
      const std::optional<unsigned> m = ModifiersOf(p[1]);
      if (!m) return false;
      mods = *m;
    }
    std::string base = "\x1b[";
    switch (final) {
      case '~': case '^': case '$': case '@':
        base += std::to_string(p[0]) + '~';
        if (final == '^') mods |= kCtrl;
        if (final == '$') mods |= kShift;
        if (final == '@') mods |= kCtrl | kShift;
        break;
      default:
        if (p[0] != 1) return false;  // CSI 1 ; m X
        base += final;
        break;
    }
    const Meaning* m = KeyTable().Find(base);
    if (!m) return false;
    Emit(Resolve(*m, mods), out);
    return true;
  }

  void CompleteSs3(std::vector<InputEvent>& out) {
    if (const Meaning* m = KeyTable().Find(sequence)) return Emit(Resolve(*m, kNone), out);
    // SS3 m X and SS3 1 ; m X: the modifier is the last parameter.
    std::vector<int> p;
    if (Parameters(2, p) && !p.empty() && p.size() <= 2 && (p.size() == 1 || p[0] == 1)) {
      const std::string base = std::string("\x1bO") + sequence.back();
      const Meaning* m = KeyTable().Find(base);
      const std::optional<unsigned> mods = ModifiersOf(p.back());
      if (m && mods) return Emit(Resolve(*m, *mods), out);
    }
    FromAdded(out);
  }

  // A sequence the table does not know: a terminfo string, or nothing.
  void FromAdded(std::vector<InputEvent>& out) {
    if (discard) return;
    if (const KeyCode* code = added.Find(sequence)) Emit(*code, out);
  }

  // A mouse report: b is the button byte as the terminal numbers it, x and
  // y the cell counted from 1.
  void Mouse(int b, int x, int y, bool release, bool sgr, std::vector<InputEvent>& out) {
    if (b < 0) return;  // not a report
    const int button = b & 3;
    const bool motion = b & 32;
    const bool wheel = b & 64;
    const bool extra = b & 128;  // buttons 8-11
    if (!wheel && !extra) {
      if (button == 3) {
        // No button: X10's release (of whichever it was), or motion
        // with nothing held.
        if (!sgr || motion || release) heldButtons = 0;
      } else if (release) {
        heldButtons = static_cast<std::uint8_t>(heldButtons & ~kButtonBits[button]);
      } else {
        heldButtons = static_cast<std::uint8_t>(heldButtons | kButtonBits[button]);
      }
    }
    InputEvent event = InputEvent::Of(InputEvent::Kind::Mouse);
    event.mouse.row = y - 1;
    event.mouse.column = x - 1;
    event.mouse.buttons = heldButtons;
    out.push_back(event);
  }

  // The time for the rest is up: a lone ESC is the Esc key, ESC with
  // one of the bytes that open a sequence is Alt with it; anything else
  // is a sequence cut short, dropped.
  void Settle(std::vector<InputEvent>& out) {
    const State was = state;
    state = State::Ground;
    if (was == State::Escape) return Emit(key::Esc, out);
    const bool justOpened = sequence.size() == 2 &&
                            (was == State::Csi || was == State::Ss3 || was == State::String);
    if (justOpened) Emit(AltKey(sequence[1]), out);
  }
};

KeyDecoder::KeyDecoder() : impl_(std::make_unique<Impl>()) {}
KeyDecoder::~KeyDecoder() = default;

void KeyDecoder::AddSequence(std::string_view bytes, KeyCode key) {
  // Only escape sequences: single bytes have fixed meanings.
  if (bytes.size() < 2 || bytes[0] != kEsc || key == 0) return;
  impl_->added.Insert(bytes, key);
}

void KeyDecoder::Feed(std::string_view bytes, TimePoint now, std::vector<InputEvent>& out) {
  Expire(now, out);
  for (char c : bytes) impl_->Step(static_cast<std::uint8_t>(c), out);
  if (impl_->state != Impl::State::Ground) impl_->deadline = now + kEscTimeout;
}

void KeyDecoder::Expire(TimePoint now, std::vector<InputEvent>& out) {
  if (impl_->state != Impl::State::Ground && now >= impl_->deadline) impl_->Settle(out);
}

std::optional<TimePoint> KeyDecoder::Deadline() const {
  if (impl_->state == Impl::State::Ground) return std::nullopt;
  return impl_->deadline;
}

void KeyDecoder::ExpectCursorReport() { impl_->cursorQueryOutstanding = true; }

}  // namespace platform
