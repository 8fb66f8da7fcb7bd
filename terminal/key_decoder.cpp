// The grammar of terminal input: bytes -> whole sequences -> events.
//
// The bytes pass through a small state machine that knows the shape of
// escape sequences (CSI parameters, intermediates and final byte; SS3;
// string sequences up to their terminator; X10 mouse reports; UTF-8), so a
// sequence is always taken whole, known or not. A complete sequence is
// then parsed here (mouse reports, cursor reports, the keyboard protocol's
// answer and keys, modifier parameters) and looked up in the key table
// (key_table.h): first as it stands, then in its base form with the
// modifier parameter taken off (CSI 1;5D is CSI D with Ctrl), and last
// among the terminfo strings added at start. Whatever none of these knows
// is dropped: a broken or unknown sequence never types characters.
#include "terminal/key_decoder.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "terminal/cp437.h"
#include "terminal/key_table.h"

namespace terminal {

namespace {

constexpr char kEsc = '\x1b';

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

  Utf8Decoder utf8;          // a character being assembled
  bool utf8WithAlt = false;  // ESC before the character: Alt with it

  std::uint8_t heldButtons = 0;
  bool cursorQueryOutstanding = false;
  bool protocol = false;     // the terminal has answered the keyboard protocol query

  AddedKeys added;  // terminfo strings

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
        if (const auto code = KnownKey(sequence)) return Emit(*code, out);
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
    if (byte < 0x80) return Emit(CharacterCode(byte, false), out);
    StartUtf8(byte, false, out);
  }

  void StartUtf8(std::uint8_t byte, bool withAlt, std::vector<InputEvent>& out) {
    utf8 = Utf8Decoder{};
    utf8WithAlt = withAlt;
    sequence.clear();
    state = State::Utf8;
    InUtf8(byte, out);
  }

  void InUtf8(std::uint8_t byte, std::vector<InputEvent>& out) {
    switch (utf8.Take(byte)) {
      case Utf8Decoder::Result::More: return;
      case Utf8Decoder::Result::Character:
        state = State::Ground;
        // A character code page 437 lacks, or Alt with one, gives no code.
        return Emit(CharacterCode(utf8.CodePoint(), utf8WithAlt), out);
      case Utf8Decoder::Result::Invalid:
        state = State::Ground;  // overlong forms, surrogates, stray bytes: dropped
        return;
      case Utf8Decoder::Result::Broken:
        // The character is broken off: drop it, and take this byte afresh.
        state = State::Ground;
        return Ground(byte, out);
    }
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
    if (const auto code = KnownKey(sequence)) return Emit(*code, out);
    if (const auto code = added.Find(sequence)) return Emit(*code, out);
    if (byte >= 0x80) return StartUtf8(byte, true, out);
    // ESC before a character: Alt with it.
    Emit(CharacterCode(byte, true), out);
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
    if (const auto code = KnownKey(sequence)) return Emit(*code, out);
    const char final = sequence.back();
    const char marker = sequence[2];
    const bool hasMarker = marker >= 0x3C && marker <= 0x3F;  // < = > ?
    if (protocol && !hasMarker && final == 'u' && ProtocolKeyReport(out)) return;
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
      if (marker == '?' && final == 'u' && p.size() <= 1) {
        // CSI ? flags u: the answer to the keyboard protocol query. From
        // now on the keys may come in the protocol's forms.
        if (!protocol) out.push_back(InputEvent::Of(InputEvent::Kind::KeyboardProtocol));
        protocol = true;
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

  // The modifier parameter as the terminal at hand means it.
  std::optional<Modifiers> ModifiersOf(int parameter) const {
    return protocol ? ProtocolModifiers(parameter) : XtermModifiers(parameter);
  }

  void EmitWith(std::optional<KeyCode> code, const Modifiers& mods, std::vector<InputEvent>& out) {
    Emit(mods.foreign ? 0 : *code, out);
  }

  // CSI n ; m ~ (and rxvt's CSI n ^, n $, n @), CSI 1 ; m X: the base
  // form's key with the modifiers.
  bool KeyWithModifiers(const std::vector<int>& p, std::vector<InputEvent>& out) {
    const char final = sequence.back();
    if (p.empty() || p.size() > 2) return false;
    Modifiers mods;
    if (p.size() == 2) {
      const std::optional<Modifiers> m = ModifiersOf(p[1]);
      if (!m) return false;
      mods = *m;
    }
    if (protocol && final == '~' && p[0] >= 0xE000) {
      // CSI 57427 ~ and the like: a protocol key by number.
      return ProtocolKeyOut(ProtocolKey{p[0], 0, mods, {}}, out);
    }
    std::string base = "\x1b[";
    switch (final) {
      case '~': case '^': case '$': case '@':
        base += std::to_string(p[0]) + '~';
        if (final == '^') mods.pc |= kCtrl;
        if (final == '$') mods.pc |= kShift;
        if (final == '@') mods.pc |= kCtrl | kShift;
        break;
      default:
        if (p[0] != 1) return false;  // CSI 1 ; m X
        base += final;
        break;
    }
    const std::optional<KeyCode> code = KnownKey(base, mods.pc);
    if (!code) return false;
    EmitWith(code, mods, out);
    return true;
  }

  // The progressive protocol's key report:
  // CSI number[:shifted[:base]] [; modifiers[:event] [; text[:text...]]] u.
  // False when the parameters do not have that shape.
  bool ProtocolKeyReport(std::vector<InputEvent>& out) {
    constexpr int kBeyondUnicode = 0x110000;
    std::vector<std::vector<int>> fields(1, std::vector<int>(1, 0));
    for (std::size_t i = 2; i + 1 < sequence.size(); ++i) {
      const char c = sequence[i];
      if (c == ';') {
        fields.emplace_back(1, 0);
      } else if (c == ':') {
        fields.back().push_back(0);
      } else if (c >= '0' && c <= '9') {
        int& value = fields.back().back();
        value = std::min(value * 10 + (c - '0'), kBeyondUnicode);
      } else {
        return false;
      }
    }
    if (fields.size() > 3 || fields[0].size() > 3 || (fields.size() > 1 && fields[1].size() > 2)) return false;
    ProtocolKey key;
    key.number = fields[0][0];
    key.shifted = fields[0].size() > 1 ? fields[0][1] : 0;
    const int modifierParameter = fields.size() > 1 && fields[1][0] > 0 ? fields[1][0] : 1;
    const int eventType = fields.size() > 1 && fields[1].size() > 1 ? fields[1][1] : 1;
    const std::optional<Modifiers> mods = ProtocolModifiers(modifierParameter);
    if (!mods || eventType < 1 || eventType > 3) return false;
    if (eventType == 3) return true;  // a release: nothing goes down
    key.modifiers = *mods;
    if (fields.size() > 2) {
      for (int c : fields[2]) {
        if (c > 0 && c < kBeyondUnicode) key.text.push_back(static_cast<char32_t>(c));
      }
    }
    return ProtocolKeyOut(key, out);
  }

  bool ProtocolKeyOut(const ProtocolKey& key, std::vector<InputEvent>& out) {
    std::vector<KeyCode> codes;
    ProtocolKeyCodes(key, codes);
    for (KeyCode code : codes) Emit(code, out);
    return true;
  }

  void CompleteSs3(std::vector<InputEvent>& out) {
    if (const auto code = KnownKey(sequence)) return Emit(*code, out);
    // SS3 m X and SS3 1 ; m X: the modifier is the last parameter.
    std::vector<int> p;
    if (Parameters(2, p) && !p.empty() && p.size() <= 2 && (p.size() == 1 || p[0] == 1)) {
      const std::optional<Modifiers> mods = ModifiersOf(p.back());
      const std::string base = std::string("\x1bO") + sequence.back();
      if (mods) {
        if (const auto code = KnownKey(base, mods->pc)) return EmitWith(code, *mods, out);
      }
    }
    FromAdded(out);
  }

  // A sequence the table does not know: a terminfo string, or nothing.
  void FromAdded(std::vector<InputEvent>& out) {
    if (discard) return;
    if (const auto code = added.Find(sequence)) Emit(*code, out);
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

void KeyDecoder::AddSequence(std::string_view bytes, KeyCode key) { impl_->added.Add(bytes, key); }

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

}  // namespace terminal
