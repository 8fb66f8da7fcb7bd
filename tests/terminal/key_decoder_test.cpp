// The key decoder as a table: what xterm, tmux, the Linux console and rxvt
// send, and what the decoder makes of it; the Esc timeout with explicit
// times; UTF-8; broken and unknown input; mouse reports.
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace terminal {
namespace {

using namespace std::chrono_literals;

// All times handed to the decoder in these tests are counted from this fixed moment, so no test
// sleeps or reads a real clock. Bytes go in through Feed with a time, Expire settles whatever
// still waits at a later time, and Describe turns the events that come out into short texts to
// compare.
const TimePoint t0 = TimePoint{} + 1h;

// One event as a short text: key names, "(down)" for a key without a PC
// code, "mouse row,col LRM", "cursor row,col".
std::string Describe(const InputEvent& e) {
  // A kind without a case here becomes "other", which no expected list contains, so an event of
  // such a kind fails the comparison instead of going unnoticed.
  switch (e.kind) {
    case InputEvent::Kind::Key: return KeyName(e.key);
    case InputEvent::Kind::KeyDown: return "(down)";
    case InputEvent::Kind::Mouse: {
      // Bit 1 is the left button, 2 the right and 4 the middle. The letters come in this fixed
      // order whatever was pressed first: buttons 6 reads "RM", 3 reads "LR", and 0 reads "-".
      std::string held;
      if (e.mouse.buttons & 1) held += 'L';
      if (e.mouse.buttons & 2) held += 'R';
      if (e.mouse.buttons & 4) held += 'M';
      if (held.empty()) held = "-";
      return "mouse " + std::to_string(e.mouse.row) + "," + std::to_string(e.mouse.column) + " " + held;
    }
    // Row and column are printed as the event holds them, counted from zero: the report ESC [ ? 5
    // ; 10 R reads "cursor 4,9".
    case InputEvent::Kind::CursorReport:
      return "cursor " + std::to_string(e.row) + "," + std::to_string(e.column);
    case InputEvent::Kind::KeyboardProtocol: return "keyboard protocol";
    default: return "other";
  }
}

std::vector<std::string> Describe(const std::vector<InputEvent>& events) {
  std::vector<std::string> out;
  for (const InputEvent& e : events) out.push_back(Describe(e));
  return out;
}

// Everything the bytes give once their time is up.
std::vector<std::string> Decode(KeyDecoder& decoder, std::string_view bytes) {
  std::vector<InputEvent> events;
  // The caller owns the decoder, so what it has learned carries over to the next call. The
  // protocol tests rely on this: one call feeds the terminal's answer, the next the keys.
  decoder.Feed(bytes, t0, events);
  // Without this step a lone ESC or a sequence cut short would still be waiting inside the decoder
  // and leave no event to compare.
  decoder.Expire(t0 + 1s, events);
  return Describe(events);
}

// One row of a table. The terminal name is a label for failure messages and never reaches the
// decoder, so rows for different terminals are decoded by the same rules and must not contradict
// each other.
struct Case {
  const char* terminal;
  // A std::string and not a C string, because some rows hold a NUL byte; those rows are built with
  // an explicit length.
  std::string bytes;
  std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of Case. The bytes ESC [ A of an xterm row print as "xterm ESC[A".
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.terminal << " ";
  // Unsigned, so that bytes from 0x80 up compare as 128 to 255. As a negative char, 0xc3 would be
  // widened and print as more than two hex digits.
  for (unsigned char ch : c.bytes) {
    if (ch == 0x1b) {
      *os << "ESC";
    } else if (ch < 0x20 || ch >= 0x7f) {
      // The text is a backslash, an x, two hex digits and the closing NUL: five bytes.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", ch);
      *os << buf;
    } else {
      *os << ch;
    }
  }
}

class DecoderTable : public ::testing::TestWithParam<Case> {};

TEST_P(DecoderTable, Decodes) {
  // A new decoder for each row, so that no row sees buttons held or bytes left over from another.
  KeyDecoder decoder;
  EXPECT_EQ(Decode(decoder, GetParam().bytes), GetParam().expected);
}

// A std::string, so that + joins it to the literals after it. Keeping ESC apart also matters for
// the hex escape: written as one literal, "\x1ba" would take the letter a as a third hex digit.
const std::string E = "\x1b";

// The modifier parameter is 1 plus a sum of bits: Shift 1, Alt 2, Ctrl 4, and 8, which counts as
// Alt here. ESC [ 1 ; 5 P has 5 - 1 = 4 and is Ctrl-F1. Where several are held, Alt goes before
// Ctrl and Ctrl before Shift: 6 with S is Ctrl-F4, 7 with R is Alt-F3. Shift with an arrow gives
// the plain arrow. A key known to the decoder but without a PC code still gives "(down)", so the
// press is not lost.
INSTANTIATE_TEST_SUITE_P(Keys, DecoderTable, ::testing::Values(
    // Function keys.
    Case{"xterm", E + "OP" + E + "OQ" + E + "OR" + E + "OS", {"F1", "F2", "F3", "F4"}},
    Case{"xterm", E + "[15~" + E + "[17~" + E + "[18~" + E + "[19~", {"F5", "F6", "F7", "F8"}},
    Case{"xterm", E + "[20~" + E + "[21~" + E + "[23~" + E + "[24~", {"F9", "F10", "F11", "F12"}},
    Case{"xterm", E + "[1;2P" + E + "[1;5P" + E + "[1;3P", {"Shift-F1", "Ctrl-F1", "Alt-F1"}},
    Case{"xterm", E + "[15;2~" + E + "[15;5~" + E + "[21;3~", {"Shift-F5", "Ctrl-F5", "Alt-F10"}},
    Case{"xterm", E + "[23;2~" + E + "[23;5~" + E + "[24;3~", {"Shift-F11", "Ctrl-F11", "Alt-F12"}},
    Case{"xterm", E + "[1;6S" + E + "[1;7R" + E + "[1;9Q", {"Ctrl-F4", "Alt-F3", "Alt-F2"}},
    Case{"xterm", E + "O5P" + E + "O2S" + E + "O1;3Q", {"Ctrl-F1", "Shift-F4", "Alt-F2"}},
    Case{"linux", E + "[[A" + E + "[[B" + E + "[[C" + E + "[[D" + E + "[[E", {"F1", "F2", "F3", "F4", "F5"}},
    Case{"linux", E + "[17~" + E + "[23~" + E + "[24~", {"F6", "F11", "F12"}},
    Case{"linux", E + "[25~" + E + "[26~" + E + "[28~" + E + "[29~", {"Shift-F3", "Shift-F4", "Shift-F5", "Shift-F6"}},
    Case{"linux", E + "[31~" + E + "[32~" + E + "[33~" + E + "[34~", {"Shift-F7", "Shift-F8", "Shift-F9", "Shift-F10"}},
    Case{"rxvt", E + "[11~" + E + "[12~" + E + "[13~" + E + "[14~", {"F1", "F2", "F3", "F4"}},
    Case{"rxvt", E + "[11^" + E + "[24^" + E + "[23$" + E + "[15@", {"Ctrl-F1", "Ctrl-F12", "Shift-F11", "Ctrl-F5"}},
    // The editing keys.
    Case{"xterm", E + "[A" + E + "[B" + E + "[C" + E + "[D", {"Up", "Down", "Right", "Left"}},
    Case{"xterm smkx", E + "OA" + E + "OB" + E + "OC" + E + "OD", {"Up", "Down", "Right", "Left"}},
    Case{"xterm", E + "[H" + E + "[F" + E + "OH" + E + "OF", {"Home", "End", "Home", "End"}},
    Case{"xterm", E + "[2~" + E + "[3~" + E + "[5~" + E + "[6~", {"Ins", "Del", "PgUp", "PgDn"}},
    Case{"xterm", E + "[1;5D" + E + "[1;5C" + E + "[1;5H" + E + "[1;5F", {"Ctrl-Left", "Ctrl-Right", "Ctrl-Home", "Ctrl-End"}},
    Case{"xterm", E + "[5;5~" + E + "[6;5~", {"Ctrl-PgUp", "Ctrl-PgDn"}},
    Case{"xterm", E + "[1;2A" + E + "[1;2D" + E + "[6;2~", {"Up", "Left", "PgDn"}},
    // Ctrl-Up, Ctrl-Ins, Ctrl-Del, Alt-Left: no PC code.
    Case{"xterm", E + "[1;5A" + E + "[2;5~" + E + "[3;5~" + E + "[1;3D", {"(down)", "(down)", "(down)", "(down)"}},
    Case{"tmux", E + "[1~" + E + "[4~" + E + "[1;5D", {"Home", "End", "Ctrl-Left"}},
    Case{"linux", E + "[1~" + E + "[4~" + E + "[G", {"Home", "End", "(down)"}},
    Case{"rxvt", E + "[7~" + E + "[8~" + E + "Od" + E + "Oc", {"Home", "End", "Ctrl-Left", "Ctrl-Right"}},
    Case{"rxvt", E + "[7^" + E + "[8^" + E + "[5^" + E + "[6^", {"Ctrl-Home", "Ctrl-End", "Ctrl-PgUp", "Ctrl-PgDn"}},
    Case{"rxvt", E + "[d" + E + "[a" + E + "[2^" + E + "[3^", {"Left", "Up", "(down)", "(down)"}},
    Case{"rxvt", E + "[7$" + E + "[3$" + E + "[5$", {"Home", "Del", "PgUp"}},
    Case{"xterm", E + "[Z", {"Shift-Tab"}},
    Case{"linux", E + "\t", {"Shift-Tab"}},
    Case{"xterm", E + "OM" + E + "Oq" + E + "Ok", {"Enter", "'1'", "'+'"}},
    // Control bytes.
    Case{"any", std::string("\x7f\x08\x09\x0d\x0a", 5), {"Backspace", "Backspace", "Tab", "Enter", "Ctrl-J"}},
    Case{"any", std::string("\x00\x01\x03\x1a", 4), {"Ctrl-2", "Ctrl-A", "Ctrl-C", "Ctrl-Z"}},
    Case{"any", "\x1c\x1d\x1e\x1f", {"Ctrl-\\", "Ctrl-]", "Ctrl-^", "Ctrl-_"}},
    Case{"any", "aZ 9~", {"'a'", "'Z'", "' '", "'9'", "'~'"}},
    // Alt: ESC before a character.
    Case{"xterm 1036", E + "a" + E + "X" + E + "q" + E + "m", {"Alt-A", "Alt-X", "Alt-Q", "Alt-M"}},
    Case{"tmux", E + "1" + E + "0" + E + "-" + E + "=", {"Alt-1", "Alt-0", "Alt--", "Alt-="}},
    Case{"any", E + ";" + E + "\x7f" + E + "\r", {"(down)", "(down)", "(down)"}},
    Case{"any", E + "\xc3\xa9", {"(down)"}},
    // Esc.
    Case{"any", E, {"Esc"}},
    Case{"any", E + E, {"Esc", "Esc"}},
    Case{"any", E + E + "[A", {"Esc", "Up"}},
    Case{"any", "a" + E + "[Ab", {"'a'", "Up", "'b'"}},
    // ESC with the byte that opens a sequence, and nothing after: Alt.
    Case{"any", E + "O", {"Alt-O"}},
    Case{"any", E + "P", {"Alt-P"}},
    Case{"any", E + "[", {"(down)"}}));

// Expected names hold CP437 codes: C3 A9 is (3 << 6) + 0x29 = U+00E9, which is 0x82 there. A
// well-formed character that has no CP437 code gives "(down)", while malformed bytes give nothing
// at all. A byte that cannot continue a character is looked at afresh, so the letter after a lone
// C3 is still typed. Some literals are split in two to keep that letter out of the hex escape
// before it.
INSTANTIATE_TEST_SUITE_P(Utf8, DecoderTable, ::testing::Values(
    Case{"UTF-8", "\xc3\xa9", {"'\\x82'"}},          // e acute
    Case{"UTF-8", "\xe2\x96\x91", {"'\\xB0'"}},      // light shade
    Case{"UTF-8", "\xe2\x94\x80\xc3\xbc", {"'\\xC4'", "'\\x81'"}},  // box line, u umlaut
    Case{"UTF-8", "\xe2\x82\xac", {"(down)"}},       // euro sign: CP437 lacks it
    Case{"UTF-8", "\xf0\x9f\x98\x80x", {"(down)", "'x'"}},  // emoji
    Case{"UTF-8", "\xc3" "a", {"'a'"}},              // cut short
    Case{"UTF-8", "\xff\x80\xbf\xfe" "b", {"'b'"}},  // never valid
    Case{"UTF-8", "\xc0\xaf\xe0\x80\xaf", {}},       // overlong
    Case{"UTF-8", "\xed\xa0\x80", {}},               // a surrogate
    Case{"UTF-8", "\xf4\x90\x80\x80", {}},           // beyond U+10FFFF
    Case{"UTF-8", "\xe2\x96" "\xc3\xa9", {"'\\x82'"}},
    Case{"UTF-8", "\xc2\x9b" "A", {"(down)", "'A'"}}));  // C1 control: no character

// An unknown sequence must be swallowed whole, or its parameters would show up as typed
// characters; the letter after many of them shows that decoding resumes at the right byte. ESC [ 1
// ; 2 R has the form of both Shift-F3 and a cursor report, and with no query open it is the key.
// The form with a question mark cannot be a key and is always a report. The last row is a mouse
// report with two of its three bytes, dropped when time is up.
INSTANTIATE_TEST_SUITE_P(Unknown, DecoderTable, ::testing::Values(
    Case{"xterm", E + "[200~hi" + E + "[201~", {"'h'", "'i'"}},  // bracketed paste markers
    Case{"xterm", E + "[I" + E + "[O", {}},                      // focus in, out
    Case{"xterm", E + "]0;title\x07x", {"'x'"}},                // OSC ended by BEL
    Case{"xterm", E + "]11;rgb:0000/0000/0000" + E + "\\x", {"'x'"}},  // OSC ended by ST
    Case{"xterm", E + "P1$r0m" + E + "\\y", {"'y'"}},            // DCS
    Case{"xterm", E + "[?1;2c" + E + "[>41;380;0c", {}},       // device attributes
    Case{"any", E + "[99~" + E + "[1;99D" + E + "[12;3;4~", {}},
    Case{"any", E + "[27;5;13~" + E + "[97;5u" + E + "[1:2D", {}},
    Case{"any", E + "[1 ~" + E + "[1 2~", {}},                   // intermediate bytes
    Case{"any", E + "[[Z" + E + "OZ" + E + "O9", {}},
    Case{"any", E + "[1;5" + E + "[B", {"Down"}},                // cut short by a new sequence
    Case{"any", E + "[1\x01" + "z", {"'z'"}},                    // a control byte breaks it
    Case{"any", E + "[24;80R", {}},                              // a cursor report nobody asked for
    Case{"any", E + "[1;2R", {"Shift-F3"}},
    Case{"any", E + "[?5;10R", {"cursor 4,9"}},
    Case{"any", E + "[" + std::string(200, '1') + "~q", {"'q'"}},  // very long
    Case{"any", E + "[1;5", {}},                                 // time up mid-sequence
    Case{"any", E + "[M !", {}}));

// Reports give the column first and count from 1: "<2;10;5M" is the right button at row 4, column
// 9. In SGR form M presses and m releases, 32 marks movement, and the wheel codes 64 and 65 move
// the place but leave held buttons alone. X10 form adds 32 to each value: the bytes " + & are 34,
// 43 and 38, so button 2, column 11 - 1 = 10, row 6 - 1 = 5. There code 3 means all buttons up.
// Huge numbers stop at 99999, which gives column 99998.
INSTANTIATE_TEST_SUITE_P(Mouse, DecoderTable, ::testing::Values(
    Case{"SGR", E + "[<0;1;1M" + E + "[<0;1;1m", {"mouse 0,0 L", "mouse 0,0 -"}},
    Case{"SGR", E + "[<2;10;5M" + E + "[<1;10;5M", {"mouse 4,9 R", "mouse 4,9 RM"}},
    Case{"SGR", E + "[<0;3;3M" + E + "[<2;3;3M" + E + "[<0;3;3m", {"mouse 2,2 L", "mouse 2,2 LR", "mouse 2,2 R"}},
    Case{"SGR", E + "[<32;5;6M" + E + "[<35;80;25M", {"mouse 5,4 L", "mouse 24,79 -"}},
    Case{"SGR", E + "[<0;5;5M" + E + "[<64;6;6M" + E + "[<65;6;6M", {"mouse 4,4 L", "mouse 5,5 L", "mouse 5,5 L"}},
    Case{"SGR", E + "[<16;2;2M" + E + "[<16;2;2m", {"mouse 1,1 L", "mouse 1,1 -"}},  // with Ctrl
    Case{"SGR", E + "[<0;300;1000M", {"mouse 999,299 L"}},
    Case{"SGR", E + "[<0;0;0M", {"mouse -1,-1 L"}},
    Case{"SGR", E + "[<0;99999999999;5M", {"mouse 4,99998 L"}},
    Case{"SGR", E + "[<0;5M" + E + "[<0;5;5;5M" + E + "[<0;5;5R", {}},
    Case{"X10", E + "[M !!" + E + "[M#!!", {"mouse 0,0 L", "mouse 0,0 -"}},
    Case{"X10", E + "[M\"+&" + E + "[MB,&" + E + "[MC,&", {"mouse 5,10 R", "mouse 5,11 R", "mouse 5,11 -"}},
    Case{"X10", E + "[M \xff\xff", {"mouse 222,222 L"}},
    Case{"X10", E + "[M!  ", {"mouse -1,-1 M"}},
    Case{"X10", E + "[M`!!", {"mouse 0,0 -"}},                   // wheel
    Case{"rxvt", E + "[32;5;6M" + E + "[35;5;6M", {"mouse 5,4 L", "mouse 5,4 -"}}));

// The progressive keyboard protocol, once the terminal has answered the
// query: keys in its forms give the PC codes the same keys give without it.
class ProtocolTable : public ::testing::TestWithParam<Case> {};

// The answer to the query goes in first, and the ASSERT ends the test if it is not recognised, so
// a row is never judged on a decoder that missed it. The second call uses the same decoder.
TEST_P(ProtocolTable, Decodes) {
  KeyDecoder decoder;
  ASSERT_EQ(Decode(decoder, "\x1b[?9u"), std::vector<std::string>{"keyboard protocol"});
  EXPECT_EQ(Decode(decoder, GetParam().bytes), GetParam().expected);
}

// The form is key:shifted;modifiers:event;text, and again the modifiers are 1 plus bits. Caps Lock
// is 64 and Num Lock 128: 65 turns a into A, 66 adds Shift and gives a again, and 1 stays 1. With
// 133 = 1 + 128 + 4 only Ctrl is left, hence Ctrl-Left. Super (8) leaves a key without a code,
// while 32 counts as Alt. If the terminal does not send the shifted key, Shift with 1 still gives
// an exclamation mark.
INSTANTIATE_TEST_SUITE_P(Keys, ProtocolTable, ::testing::Values(
    // Text keys: the unshifted key, its shifted form, the text it types.
    Case{"kitty", E + "[97u" + E + "[97;2u" + E + "[97:65;2u" + E + "[49;2u", {"'a'", "'A'", "'A'", "'!'"}},
    Case{"kitty", E + "[97;2;65u" + E + "[233u" + E + "[32u" + E + "[8364u", {"'A'", "'\\x82'", "' '", "(down)"}},
    Case{"caps lock", E + "[97;65u" + E + "[97;66u" + E + "[49;65u", {"'A'", "'a'", "'1'"}},
    Case{"kitty", E + "[97;5u" + E + "[99;5u" + E + "[122;6u" + E + "[91;5u", {"Ctrl-A", "Ctrl-C", "Ctrl-Z", "Esc"}},
    Case{"kitty", E + "[50;5u" + E + "[92;5u" + E + "[54;5u" + E + "[49;5u", {"Ctrl-2", "Ctrl-\\", "Ctrl-^", "(down)"}},
    Case{"kitty", E + "[120;3u" + E + "[49;3u" + E + "[61;3u" + E + "[97;7u", {"Alt-X", "Alt-1", "Alt-=", "(down)"}},
    Case{"super", E + "[97;9u" + E + "[1;9A" + E + "[97;33u", {"(down)", "(down)", "Alt-A"}},
    // Functional keys by number.
    Case{"kitty", E + "[27u" + E + "[13u" + E + "[9u" + E + "[127u", {"Esc", "Enter", "Tab", "Backspace"}},
    Case{"kitty", E + "[9;2u" + E + "[27;3u" + E + "[13;5u" + E + "[127;5u", {"Shift-Tab", "(down)", "Enter", "Backspace"}},
    Case{"kitty", E + "[57399u" + E + "[57413u" + E + "[57414u" + E + "[57417u", {"'0'", "'+'", "Enter", "Left"}},
    Case{"kitty", E + "[57423;5u" + E + "[57427~" + E + "[57361;5u" + E + "[57376u", {"Ctrl-Home", "(down)", "Ctrl-PrtSc", "(down)"}},
    // Modifier keys and Caps Lock pressed alone: a key went down, no code.
    Case{"kitty", E + "[57441;2u" + E + "[57442;5u" + E + "[57443;3u" + E + "[57358;65u", {"(down)", "(down)", "(down)", "(down)"}},
    Case{"kitty", E + "[57447;2u" + E + "[57448;5u" + E + "[57449;3u", {"(down)", "(down)", "(down)"}},
    // The xterm forms stay, with the lock modifiers left out.
    Case{"kitty", E + "[A" + E + "[1;129A" + E + "[1;133D" + E + "[15;2~", {"Up", "Up", "Ctrl-Left", "Shift-F5"}},
    Case{"kitty", E + "[P" + E + "[13~" + E + "[1;5S" + E + "[24;65~", {"F1", "F3", "Ctrl-F4", "F12"}},
    Case{"any", "a\r" + E + "[Ax", {"'a'", "Enter", "Up", "'x'"}},
    // Event types: a repeat is a press again, a release gives nothing.
    Case{"kitty", E + "[97;1:2u" + E + "[97;1:3u" + E + "[57441;2:3u", {"'a'"}},
    // Malformed reports give nothing.
    Case{"any", E + "[97;5;6;7u" + E + "[97;300u" + E + "[97;1:4u" + E + "[1114112u", {}},
    Case{"any", E + "[97:1:2:3u" + E + "[97;2:1:1u" + E + "[97;5;6;7;8u", {}}));

TEST(KeyDecoderProtocol, EscActsAtOnceAndTheAnswerIsReportedOnce) {
  KeyDecoder decoder;
  std::vector<InputEvent> events;
  // The flags in the answer may be zero: any answer shows that the terminal knows the protocol.
  decoder.Feed("\x1b[?0u", t0, events);
  // Esc comes as a complete sequence here, so it cannot be the start of another one and is
  // reported without a call to Expire.
  decoder.Feed("\x1b[27u", t0, events);
  // The parentheses keep the preprocessor from splitting the braced list at its comma into more
  // macro arguments.
  EXPECT_EQ(Describe(events), (std::vector<std::string>{"keyboard protocol", "Esc"}));
  EXPECT_EQ(decoder.Deadline(), std::nullopt) << "nothing waits for a timeout";
  // Emptied so that the last check sees only what the second answer adds.
  events.clear();
  decoder.Feed("\x1b[?9u", t0, events);
  EXPECT_TRUE(events.empty());
}

// Time.

TEST(KeyDecoderTime, LoneEscIsEscOnlyOnceItsTimeIsUp) {
  KeyDecoder decoder;
  std::vector<InputEvent> events;
  decoder.Feed("\x1b", t0, events);
  EXPECT_TRUE(events.empty());
  // The deadline counts from the time passed to Feed, not from a clock the decoder reads itself.
  ASSERT_EQ(decoder.Deadline(), t0 + KeyDecoder::kEscTimeout);
  // One millisecond early must change nothing; the call below, exactly at the deadline, must
  // settle the Esc. The limit itself counts as expired.
  decoder.Expire(t0 + KeyDecoder::kEscTimeout - 1ms, events);
  EXPECT_TRUE(events.empty());
  decoder.Expire(t0 + KeyDecoder::kEscTimeout, events);
  EXPECT_EQ(Describe(events), std::vector<std::string>{"Esc"});
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
}

TEST(KeyDecoderTime, SequenceInPiecesWithinTheTimeout) {
  KeyDecoder decoder;
  std::vector<InputEvent> events;
  decoder.Feed("\x1b", t0, events);
  decoder.Feed("[", t0 + 30ms, events);
  decoder.Feed("1;5", t0 + 60ms, events);  // each piece gives the rest more time
  // Only 40 ms have passed since the piece fed at 60 ms, so the sequence must still be waiting.
  // The D then completes ESC [ 1 ; 5 D, which is Ctrl-Left.
  decoder.Expire(t0 + 100ms, events);
  decoder.Feed("D", t0 + 100ms, events);
  EXPECT_EQ(Describe(events), std::vector<std::string>{"Ctrl-Left"});
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
}

TEST(KeyDecoderTime, BytesAfterTheTimeoutSettleTheEscFirst) {
  KeyDecoder decoder;
  std::vector<InputEvent> events;
  decoder.Feed("\x1b", t0, events);
  // Expire is not called here, so Feed itself has to check the old deadline before it takes new
  // bytes. Otherwise ESC and a would join into Alt-A.
  decoder.Feed("a", t0 + 200ms, events);
  EXPECT_EQ(Describe(events), (std::vector<std::string>{"Esc", "'a'"}));
}

TEST(KeyDecoderTime, CutShortSequenceIsDroppedAtItsDeadline) {
  KeyDecoder decoder;
  std::vector<InputEvent> events;
  decoder.Feed("\x1b[15", t0, events);
  // Dropping the unfinished sequence gives no event, not even an Esc, since the bracket and digits
  // after it show that it was no Esc key.
  decoder.Expire(t0 + KeyDecoder::kEscTimeout, events);
  // Had ESC [ 15 still been held, this byte would have completed F5. After the drop it is a plain
  // character.
  decoder.Feed("~", t0 + 100ms, events);
  EXPECT_EQ(Describe(events), std::vector<std::string>{"'~'"});
}

// Characters around a sequence cut short in its parameters: only they are
// typed, whether the rest comes after the deadline or not at all.
TEST(KeyDecoderTime, CharactersAroundACutShortSequenceAreAllThatIsTyped) {
  KeyDecoder decoder;
  std::vector<InputEvent> events;
  // The sequence stops after its semicolon, where a letter would be its final byte. If it outlived
  // the deadline, the c fed next would be swallowed as that byte.
  decoder.Feed("ab\x1b[1;", t0, events);
  decoder.Expire(t0 + KeyDecoder::kEscTimeout, events);
  decoder.Feed("cd", t0 + KeyDecoder::kEscTimeout + 100ms, events);
  EXPECT_EQ(Describe(events), (std::vector<std::string>{"'a'", "'b'", "'c'", "'d'"}));
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
}

TEST(KeyDecoderTime, CharacterSplitAcrossReads) {
  KeyDecoder decoder;
  std::vector<InputEvent> events;
  // Two of the three bytes of the light shade character. Half a character gets a deadline as well,
  // so it cannot wait forever for its end.
  decoder.Feed("\xe2\x96", t0, events);
  EXPECT_TRUE(decoder.Deadline().has_value());
  // On its own this byte is a stray continuation byte and would give nothing; joined to the two
  // before it, it gives CP437 code 0xB0.
  decoder.Feed("\x91", t0 + 1ms, events);
  EXPECT_EQ(Describe(events), std::vector<std::string>{"'\\xB0'"});
}

// Cursor reports.

TEST(KeyDecoderCursor, AnswerToAQueryIsAReportOnce) {
  KeyDecoder decoder;
  // Opens the decoder for one report. The same bytes mean Shift-F3 without it, so the second line
  // of the pair below shows that the first report used it up.
  decoder.ExpectCursorReport();
  EXPECT_EQ(Decode(decoder, "\x1b[1;2R"), std::vector<std::string>{"cursor 0,1"});
  EXPECT_EQ(Decode(decoder, "\x1b[1;2R"), std::vector<std::string>{"Shift-F3"});
  decoder.ExpectCursorReport();
  // A report between typed characters keeps its place, and the characters around it are not lost.
  EXPECT_EQ(Decode(decoder, "a\x1b[24;80Rb"), (std::vector<std::string>{"'a'", "cursor 23,79", "'b'"}));
}

// Terminfo strings.

TEST(KeyDecoderTerminfo, AddedStringsFillGapsButDoNotOverrideTheTable) {
  KeyDecoder decoder;
  decoder.AddSequence("\x1b[57~", key::F10);
  // The built-in table already knows this string as F1, so the attempt to make it F2 must have no
  // effect.
  decoder.AddSequence("\x1bOP", FunctionKey(2, kNone));
  decoder.AddSequence("\x7f", key::Del);  // single bytes keep their meaning
  EXPECT_EQ(Decode(decoder, "\x1b[57~\x1bOP\x7f"), (std::vector<std::string>{"F10", "F1", "Backspace"}));
}

// Bad input in bulk.

TEST(KeyDecoderBulk, TenThousandBytesTypedAheadComeOutInOrder) {
  KeyDecoder decoder;
  // The unit is 13 bytes long, so 769 of them fit into 10000 bytes: 9997 bytes and 3845 events.
  const std::string unit = "ab\x1b[A\xc3\xa9\x1b[1;5D";  // 5 keys
  std::string burst;
  while (burst.size() + unit.size() <= 10000) burst += unit;
  const std::size_t units = burst.size() / unit.size();
  std::vector<InputEvent> events;
  // One single Feed and no Expire: the burst ends with a complete sequence, so all events must be
  // out when it returns.
  decoder.Feed(burst, t0, events);
  ASSERT_EQ(events.size(), units * 5);
  // One entry per key of the unit, in the same order, so event i belongs to entry i % 5. The
  // fourth is the CP437 code of the two-byte character.
  const KeyCode expected[] = {CharacterKey('a'), CharacterKey('b'), key::Up, MakeKey(0, 0x82), key::CtrlLeft};
  for (std::size_t i = 0; i < events.size(); ++i) {
    ASSERT_EQ(KeyName(events[i].key), KeyName(expected[i % 5])) << "event " << i;
  }
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
}

TEST(KeyDecoderBulk, RandomBytesNeverLeaveTheDecoderStuck) {
  // A fixed seed: the generator's output is laid down by the C++ standard, so a failing round
  // comes out the same on the next run.
  std::mt19937 random(1234);
  for (int round = 0; round < 20; ++round) {
    KeyDecoder decoder;
    std::string noise(10000, '\0');
    for (char& c : noise) {
      // Lean on the bytes that open and shape sequences.
      static const char kShaping[] = "\x1b[O];<~M0123456789\x07\\";
      // About two bytes in three are arbitrary and the third comes from the list. The - 1 leaves
      // out the literal's closing NUL.
      c = random() % 3 ? static_cast<char>(random()) : kShaping[random() % (sizeof kShaping - 1)];
    }
    std::vector<InputEvent> events;
    decoder.Feed(noise, t0, events);
    for (const InputEvent& e : events) {
      if (e.kind == InputEvent::Kind::Key) {
        // A press without a code must come as KeyDown, never as a Key event with code 0.
        EXPECT_NE(e.key, 0);
      }
    }
    // The noise may end inside a sequence or a string that was never closed; once its time is up,
    // nothing may be left waiting.
    decoder.Expire(t0 + 1s, events);
    EXPECT_EQ(decoder.Deadline(), std::nullopt);
    events.clear();
    // A well-known key and a letter after the noise show that no leftover state swallows or
    // changes later input.
    decoder.Feed("\x1b[Ax", t0 + 2s, events);
    EXPECT_EQ(Describe(events), (std::vector<std::string>{"Up", "'x'"})) << "round " << round;
  }
}

}  // namespace
}  // namespace terminal
