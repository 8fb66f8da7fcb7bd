// ReadLine: the key table, insert and overwrite, the 255-character limit
// and its batches, wrapping and scrolling, the cursor.
#include <string>

#include "console/console.h"
#include "console/error.h"
#include "console/line_editor.h"
#include "console/program.h"
#include "console/text.h"
#include "console_fixture.h"
#include "tests/support/error_number_printer.h"
#include "tests/support/scripted_input.h"

namespace console_test {
namespace {

namespace key = terminal::key;
using console::TheConsole;
using terminal::CtrlLetter;

KeyCode Ctrl(char letter) { return CtrlLetter(letter); }
// Ctrl with ] \ ^ _ as the PC gives them: the character code and the key's scan code.
constexpr KeyCode kCtrlRightBracket = terminal::MakeKey(0x1B, 29);
constexpr KeyCode kCtrlBackslash = terminal::MakeKey(0x2B, 28);
constexpr KeyCode kCtrlCaret = terminal::MakeKey(0x07, 30);
constexpr KeyCode kCtrlUnderscore = terminal::MakeKey(0x0C, 31);
// A zero character byte marks a key that has only a scan code.
constexpr KeyCode kAltX = terminal::MakeKey(0x2D, 0);
constexpr KeyCode kAlt1 = terminal::MakeKey(0x78, 0);
constexpr KeyCode kShiftF1 = terminal::MakeKey(0x54, 0);
constexpr KeyCode kAltF12 = terminal::MakeKey(0x8C, 0);
constexpr KeyCode kAltEsc = terminal::MakeKey(0x01, 0);
// The grey keys carry 0xE0 as their character next to a real scan code, and the editor must treat
// them like their keypad twins.
constexpr KeyCode kGreyLeft = terminal::MakeKey(0x4B, 0xE0);
constexpr KeyCode kGreyHome = terminal::MakeKey(0x47, 0xE0);
// With scan code 0 the character decides: 0xE0 is silently ignored, while 200 is typed as a
// character.
constexpr KeyCode kAltKeypad224 = terminal::MakeKey(0, 0xE0);
constexpr KeyCode kAltKeypad200 = terminal::MakeKey(0, 200);

// One editing session and its outcome. The place counts from 0 at the first character of the
// answer, so it equals the answer's length when the cursor stands at the end.
struct EditCase {
  const char* name;
  std::vector<KeyCode> keys;  // typed one at a time, Enter follows
  std::string answer;
  std::size_t place;          // of the editing cursor when Enter came
  int bells = 0;
  friend void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }
};

class Editing : public ConsoleTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(Editing, GivesTheAnswerAndLeavesTheCursor) {
  const auto& c = GetParam();
  // The keys come 100 ms apart, so the editor handles each one alone and no batching takes part in
  // these cases.
  TypeSlowly(Then(c.keys, {key::Enter}));
  const console::Text answer = console::ReadLine("> ");
  EXPECT_EQ(answer, c.answer);
  // Comparing the whole row also catches characters left over from a longer state of the answer.
  EXPECT_EQ(Row(1), Padded("> " + c.answer));
  EXPECT_EQ(TheConsole().CursorRow, 1);
  // The prompt "> " takes columns 1 and 2, so place 0 is column 3.
  EXPECT_EQ(TheConsole().CursorColumn, static_cast<int>(3 + c.place));
  EXPECT_EQ(terminal::TheScreen().pendingBells, c.bells);
  EXPECT_FALSE(terminal::TheScreen().cursorVisible);
}

const std::vector<KeyCode> abc = Chars("abc");

// Tab stops count from the start of the answer, not from the screen column: from place 2 a tab
// gives 6 blanks, from place 8 it gives 8. Ctrl-Left goes from place 13 of "one two three" to
// place 8, where 'X' overwrites the 't' and leaves place 9. Insert mode survives Backspace, Del
// and Tab, but cursor moves, Ctrl-J and Ctrl-E end it. Each of the 18 beeping keys rings once and
// leaves answer and place alone.
INSTANTIATE_TEST_SUITE_P(
    Keys, Editing,
    ::testing::Values(
        EditCase{"enter_alone", {}, "", 0},
        EditCase{"ctrl_m_ends", Then(Chars("ab"), {Ctrl('m')}), "ab", 2},
        EditCase{"typing", abc, "abc", 3},
        EditCase{"overwrite", Then(abc, {key::Home, 'X'}), "Xbc", 1},
        EditCase{"insert", Then(abc, {key::Home, key::Ins, 'X'}), "Xabc", 1},
        EditCase{"ctrl_r_insert", Then(abc, {key::Home, Ctrl('r'), 'X'}), "Xabc", 1},
        EditCase{"insert_twice_is_overwrite", Then(abc, {key::Home, key::Ins, key::Ins, 'X'}), "Xbc", 1},
        EditCase{"left", Then(abc, {key::Left, 'Z'}), "abZ", 3},
        EditCase{"ctrl_bracket_left", Then(abc, {kCtrlRightBracket, kCtrlRightBracket, 'Z'}), "aZc", 2},
        EditCase{"left_at_0", {key::Left, 'a'}, "a", 1},
        EditCase{"right_inside", Then(abc, {key::Home, key::Right, 'Z'}), "aZc", 2},
        EditCase{"right_at_end_types_blank", Then(Chars("ab"), {key::Right, 'c'}), "ab c", 4},
        EditCase{"ctrl_backslash_right", Then(Chars("ab"), {kCtrlBackslash}), "ab ", 3},
        EditCase{"backspace", Then(abc, {key::Backspace}), "ab", 2},
        EditCase{"ctrl_h", Then(abc, {key::Left, Ctrl('h')}), "ac", 1},
        EditCase{"backspace_at_0_deletes_first", Then(abc, {key::Home, key::Backspace}), "bc", 0},
        EditCase{"backspace_empty", {key::Backspace}, "", 0},
        EditCase{"del", Then(abc, {key::Home, key::Del}), "bc", 0},
        EditCase{"del_at_end", Then(abc, {key::Del}), "abc", 3},
        EditCase{"home_end", Then(abc, {key::Home, key::End, 'd'}), "abcd", 4},
        EditCase{"ctrl_k_ctrl_n", Then(abc, {Ctrl('k'), 'X', Ctrl('n'), 'd'}), "Xbcd", 4},
        EditCase{"ctrl_left", Then(Chars("one two three"), {key::CtrlLeft, 'X'}), "one two Xhree", 9},
        EditCase{"ctrl_left_twice", Then(Chars("one two three"), {key::CtrlLeft, key::CtrlLeft}),
                 "one two three", 4},
        EditCase{"ctrl_b_over_punctuation", Then(Chars("ab..cd.."), {Ctrl('b'), Ctrl('b')}), "ab..cd..", 0},
        EditCase{"ctrl_right", Then(Chars("one two three"), {key::Home, key::CtrlRight, 'X'}),
                 "one Xwo three", 5},
        EditCase{"ctrl_f_to_end", Then(Chars("one two"), {key::Home, Ctrl('f'), Ctrl('f')}), "one two", 7},
        EditCase{"ctrl_right_over_nonword", Then(Chars("a,-;b"), {key::Home, key::CtrlRight}), "a,-;b", 4},
        EditCase{"ctrl_end", Then(Chars("abcdef"), {key::Home, key::Right, key::Right, key::CtrlEnd}), "ab", 2},
        EditCase{"ctrl_e", Then(Chars("abcdef"), {key::Left, key::Left, Ctrl('e')}), "abcd", 4},
        EditCase{"esc", Then(abc, {key::Left, key::Esc, 'x'}), "x", 1},
        EditCase{"ctrl_u", Then(abc, {Ctrl('u')}), "", 0},
        EditCase{"tab", Then(Chars("ab"), {key::Tab, 'c'}), "ab      c", 9},
        EditCase{"tab_from_0_is_8", {Ctrl('i')}, "        ", 8},
        EditCase{"tab_at_8_is_8", Then(Chars("12345678"), {key::Tab}), std::string("12345678") + "        ", 16},
        EditCase{"tab_overwrites", Then(Chars("abcdefghij"), {key::Home, key::Tab}), "        ij", 8},
        EditCase{"backspace_keeps_insert", Then(abc, {key::Left, key::Ins, key::Backspace, 'X'}), "aXc", 2},
        EditCase{"del_keeps_insert", Then(abc, {key::Home, key::Ins, key::Del, 'X'}), "Xbc", 1},
        EditCase{"tab_keeps_insert", Then(abc, {key::Home, key::Ins, key::Tab, 'X'}), "        Xabc", 9},
        EditCase{"home_ends_insert", Then(abc, {key::Left, key::Ins, key::Home, 'X'}), "Xbc", 1},
        EditCase{"left_ends_insert", Then(abc, {key::Ins, key::Left, 'X'}), "abX", 3},
        EditCase{"ctrl_j_ends_insert_only", Then(abc, {key::Home, key::Ins, Ctrl('j'), 'X'}), "Xbc", 1},
        EditCase{"ctrl_e_ends_insert", Then(abc, {key::Home, key::Right, key::Ins, Ctrl('e'), key::Home, 'X'}),
                 "X", 1},
        EditCase{"word_move_ends_insert", Then(Chars("ab cd"), {key::Ins, key::CtrlLeft, 'X'}), "ab Xd", 4},
        EditCase{"ctrl_letters_typed",
                 {Ctrl('a'), Ctrl('d'), Ctrl('o'), Ctrl('p'), Ctrl('q'), Ctrl('s'), Ctrl('v'), Ctrl('w'),
                  Ctrl('x'), Ctrl('y'), Ctrl('z')},
                 "\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a", 11},
        EditCase{"alt_keypad_codes_typed", {kAltKeypad200, terminal::MakeKey(0, 0x81)}, "\xc8\x81", 2},
        EditCase{"beeping_keys",
                 Then(abc, {key::Up, key::Down, key::PgUp, key::PgDn, key::CtrlHome, key::CtrlPgUp, key::CtrlPgDn,
                            key::CtrlPrtSc, key::ShiftTab, key::Ctrl2, Ctrl('g'), Ctrl('l'), kCtrlCaret,
                            kCtrlUnderscore, kAltX, kAlt1, kShiftF1, kAltF12}),
                 "abc", 3, 18},
        EditCase{"silent_keys", Then(abc, {key::F1, key::F10, key::F11, key::F12, kAltEsc, kAltKeypad224}), "abc",
                 3, 0},
        EditCase{"grey_keys_act_like_keypad", Then(abc, {kGreyLeft, kGreyHome, 'X'}), "Xbc", 1}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ConsoleTest, AnswerStandsInTheTextAttribute) {
  // Background 8 adds nothing to the attribute, so foreground 12 alone gives 0x0C for prompt and
  // answer alike.
  console::SetColor(12, 8);
  TypeSlowly(Then(Chars("ab"), {key::Enter}));
  console::ReadLine("? ");
  EXPECT_EQ(CellAt(1, 1).attr, 0x0C);
  EXPECT_EQ(CellAt(1, 3).attr, 0x0C);
  EXPECT_EQ(CellAt(1, 4).attr, 0x0C);
}

// The prompt fills columns 79 and 80 of row 5, so the answer starts in column 1 of row 6 and its
// one character leaves the cursor in column 2.
TEST_F(ConsoleTest, PromptEndingInColumn80PutsTheAnswerOnTheNextRow) {
  console::SetCursor(5, 79);
  TypeSlowly(Then(Chars("x"), {key::Enter}));
  EXPECT_EQ(console::ReadLine("ab"), "x");
  EXPECT_EQ(Row(5), std::string(78, ' ') + "ab");
  EXPECT_EQ(Row(6), Padded("x"));
  EXPECT_EQ(TheConsole().CursorRow, 6);
  EXPECT_EQ(TheConsole().CursorColumn, 2);
}

// The tab fills up to column 8, which puts 'b' in column 9. The cursor right behind 'c' shows that
// no question mark or blank was added to the prompt.
TEST_F(ConsoleTest, PromptGoesThroughTheCharacterRuleWithNothingAdded) {
  console::SetCursor(3, 1);
  TypeSlowly({key::Enter});
  console::ReadLine("a\tb\r\nc");
  EXPECT_EQ(Row(3), Padded("a       b"));
  EXPECT_EQ(Row(4), Padded(""));  // CR and LF each make a line end
  EXPECT_EQ(Row(5), Padded("c"));
  EXPECT_EQ(TheConsole().CursorColumn, 2);
}

// The prompt and 100 characters need 101 cells: row 24 takes 79 of the answer and the other 21
// wrap. Row 24 is the last row that scrolls, so rows 1 to 24 move up by one. The start of the
// answer moves up with them, and the editor has to follow it, or Home would put the cursor on the
// wrong row.
TEST_F(ConsoleTest, LongAnswerOnRow24WrapsAndScrolls) {
  MarkRows();
  console::SetColor(7, 0);
  console::SetCursor(24, 1);
  std::string typed;
  for (int i = 0; i < 100; ++i) typed.push_back(static_cast<char>('a' + i % 26));
  // Home, then Left at place 0, then Ctrl-Right to the end: the cursor moves
  // back and forth over the row end.
  TypeSlowly(Then(Chars(typed), {key::Home, key::Enter}));
  EXPECT_EQ(console::ReadLine(">"), typed);
  EXPECT_EQ(Row(1), std::string(80, 'B'));     // scrolled once
  EXPECT_EQ(Row(22), std::string(80, 'W'));
  EXPECT_EQ(Row(23), ">" + typed.substr(0, 79));
  EXPECT_EQ(Row(24), Padded(typed.substr(79)));
  EXPECT_EQ(Row(25), std::string(80, 'Y'));    // never scrolled
  EXPECT_EQ(TheConsole().CursorRow, 23);           // place 0 of the answer, where it now stands
  EXPECT_EQ(TheConsole().CursorColumn, 2);
}

// Five Lefts go from place 85 to 80. With the one-character prompt that is 81 cells after the
// start of row 10, one full row and one cell more.
TEST_F(ConsoleTest, CursorMovesAcrossTheRowEnd) {
  console::SetCursor(10, 1);
  std::string typed(85, 'q');
  TypeSlowly(Then(Chars(typed), {key::Left, key::Left, key::Left, key::Left, key::Left, key::Enter}));
  console::ReadLine(">");
  EXPECT_EQ(TheConsole().CursorRow, 11);  // place 80: row 11, column 2
  EXPECT_EQ(TheConsole().CursorColumn, 2);
}

// Ctrl-Right crosses the single word to place 85 and seven Lefts lead back to 78. That is 79 cells
// after column 1, so the cursor must stand in column 80 and not wrap to the next row.
TEST_F(ConsoleTest, CursorLeftOnTheLastCellOfARow) {
  console::SetCursor(10, 1);
  TypeSlowly(Then(Chars(std::string(85, 'q')), {key::Home, key::CtrlRight, key::Left, key::Left, key::Left,
                                                 key::Left, key::Left, key::Left, key::Left, key::Enter}));
  console::ReadLine(">");
  EXPECT_EQ(TheConsole().CursorRow, 10);  // place 78: row 10, column 80
  EXPECT_EQ(TheConsole().CursorColumn, 80);
}

// The 90 characters put 79 on row 10 and 11 on row 11. After Esc both rows have to be blanked, not
// just the one where the new answer stands.
TEST_F(ConsoleTest, ShorterAnswerLeavesBlanksOverAWrappedTail) {
  console::SetCursor(10, 1);
  TypeSlowly(Then(Chars(std::string(90, 'q')), {key::Esc, 'z', key::Enter}));
  EXPECT_EQ(console::ReadLine(">"), "z");
  EXPECT_EQ(Row(10), Padded(">z"));
  EXPECT_EQ(Row(11), Padded(""));
}

// Only the extra character is lost: the 255 before it stay, and Enter still ends the answer.
TEST_F(ConsoleTest, The256thCharacterIsRefusedWithABeep) {
  TypeSlowly(Then(Chars(std::string(256, 'k')), {key::Enter}));
  EXPECT_EQ(console::ReadLine(""), std::string(255, 'k'));
  EXPECT_EQ(terminal::TheScreen().pendingBells, 1);
}

TEST_F(ConsoleTest, ABatchThatWouldPassTheLimitIsRefusedWhole) {
  // The slow keys end at 25 s, well before the batches at 60 s and 61 s.
  TypeSlowly(Chars(std::string(250, 'k')));
  // Ten keys typed ahead while the editor is busy, then five, then Enter.
  for (int i = 0; i < 10; ++i) input_->KeyAt(60s, 'x');
  // Ten more would make 260, so that batch is dropped whole with a single beep, although five of
  // its keys would have fitted. These five then reach exactly 255 and are taken.
  for (int i = 0; i < 5; ++i) input_->KeyAt(61s, 'y');
  input_->KeyAt(62s, key::Enter);
  EXPECT_EQ(console::ReadLine(""), std::string(250, 'k') + "yyyyy");
  EXPECT_EQ(terminal::TheScreen().pendingBells, 1);
}

TEST_F(ConsoleTest, BlanksOfTabAndRightCountAgainstTheLimit) {
  // The tab would give 6 blanks: refused; Right at the end types 5 blanks
  // one by one, the sixth is refused.
  std::vector<KeyCode> keys = Chars(std::string(250, 'k'));
  // From place 250 the next tab stop is 256, one past the limit. The refused tab and the sixth
  // Right give one beep each.
  keys.push_back(key::Tab);
  for (int i = 0; i < 6; ++i) keys.push_back(key::Right);
  keys.push_back(key::Enter);
  TypeSlowly(keys);
  EXPECT_EQ(console::ReadLine(""), std::string(250, 'k') + "     ");
  EXPECT_EQ(terminal::TheScreen().pendingBells, 2);
}

// Backspace must act after all 26 letters are in, so it removes the 'z'.
TEST_F(ConsoleTest, KeysTypedAheadComeInBatchesInOrder) {
  TypeAhead(Then(Chars("abcdefghijklmnopqrstuvwxyz"), {key::Backspace, key::Enter}));
  EXPECT_EQ(console::ReadLine(""), "abcdefghijklmnopqrstuvwxy");
}

// Home has to take effect between the letters: 'X' then overwrites the 'a'. Joined to the batch
// before it, 'X' would end up behind "abc".
TEST_F(ConsoleTest, AnEditingKeyEndsABatch) {
  TypeAhead(Then(Chars("abc"), {key::Home, 'X', key::Enter}));
  EXPECT_EQ(console::ReadLine(""), "Xbc");
}

// Looks at the visible cursor whenever the line editor waits for a key.
class CursorWatch final : public terminal::InputSource {
 public:
  // Spacing the keys 100 ms apart makes the editor wait before each one, so each state of the
  // cursor gets recorded.
  explicit CursorWatch(std::vector<KeyCode> keys) {
    auto at = 100ms;
    for (KeyCode key : keys) {
      script_.KeyAt(at, key);
      at += 100ms;
    }
  }
  void Read(bool wait, std::optional<terminal::TimePoint> deadline,
            std::vector<terminal::InputEvent>& out) override {
    // Only waiting reads count, and the screen is looked at before the script delivers the next
    // key, so the entry shows what the user sees while the editor waits.
    if (wait) {
      const auto& screen = terminal::TheScreen();
      seen.push_back({screen.cursorVisible, screen.cursorShape, screen.cursorRow, screen.cursorColumn});
    }
    script_.Read(wait, deadline, out);
  }
  // The time comes from the script as well, so clock and key times stay in step.
  terminal::TimePoint Now() override { return script_.Now(); }

  // Row and column are the screen's own and count from 0, unlike those of SetCursor.
  struct Seen {
    bool visible;
    terminal::CursorShape shape;
    int row, column;
  };
  std::vector<Seen> seen;

 private:
  test_support::ScriptedInput script_;
};

TEST_F(ConsoleTest, CursorIsShownOnlyWhileWaitingInTheShapeOfTheMode) {
  auto source = std::make_unique<CursorWatch>(std::vector<KeyCode>{'a', key::Ins, 'b', key::Enter});
  // The keyboard takes over ownership in the next step, so this plain pointer is kept to read the
  // records afterwards. It is valid only as long as the keyboard holds this source.
  auto* watch = source.get();
  terminal::keyboard::SetSource(std::move(source));
  console::SetCursor(4, 10);
  console::ReadLine("");
  // An assertion, because the checks below index the first four entries.
  ASSERT_GE(watch->seen.size(), 4u);
  using terminal::CursorShape;
  const auto& seen = watch->seen;
  EXPECT_TRUE(seen[0].visible);
  EXPECT_EQ(seen[0].shape, CursorShape::Underline);
  // SetCursor(4, 10) counts from 1, so the screen holds 3 and 9.
  EXPECT_EQ(seen[0].row, 3);
  EXPECT_EQ(seen[0].column, 9);
  EXPECT_EQ(seen[1].shape, CursorShape::Underline);
  EXPECT_EQ(seen[1].column, 10);
  // The third wait follows Ins, so the half block marks insert mode. It stays for the fourth wait,
  // after 'b' was inserted.
  EXPECT_EQ(seen[2].shape, CursorShape::HalfBlock);
  EXPECT_EQ(seen[3].shape, CursorShape::HalfBlock);
  EXPECT_EQ(seen[3].column, 11);
  EXPECT_FALSE(terminal::TheScreen().cursorVisible);
}

// Ten labels, each padded to 8 cells, fill the 80 columns exactly.
const std::string kKeyLine =
    "1       2       3       4       5       6       7       8       9       10      ";

TEST_F(ConsoleTest, CtrlTShowsAndHidesTheFunctionKeyLine) {
  console::SetColor(14, 1);
  console::SetCursor(3, 5);
  TypeSlowly({'a', Ctrl('t'), key::Enter});
  EXPECT_EQ(console::ReadLine(""), "a");
  EXPECT_TRUE(TheConsole().KeyLineShown);
  EXPECT_EQ(Row(25), kKeyLine);
  // Foreground 14 on background 1 is 1 * 16 + 14, or 0x1E.
  EXPECT_EQ(CellAt(25, 1).attr, 0x1E);
  EXPECT_EQ(CellAt(25, 80).attr, 0x1E);
  // Drawing row 25 must not move the editing cursor: it stands behind the 'a' typed in column 5.
  EXPECT_EQ(TheConsole().CursorRow, 3);
  EXPECT_EQ(TheConsole().CursorColumn, 6);
  // While the line is shown, row 25 belongs to it and cannot be chosen for output.
  EXPECT_THROW(console::SetCursor(25, 1), console::DosError);

  console::SetColor(7, 0);
  console::ClearScreen();  // draws the line instead of blanking row 25
  EXPECT_EQ(Row(25), kKeyLine);
  EXPECT_EQ(CellAt(25, 1).attr, 0x07);

  // The script's clock has already moved on with the first answer, so these keys are set at 10 s,
  // later than anything read so far.
  TypeSlowly({Ctrl('t'), key::Enter}, 10s);
  console::ReadLine("");
  EXPECT_FALSE(TheConsole().KeyLineShown);
  EXPECT_EQ(Row(25), Padded(""));
  // With the line hidden row 25 can be chosen again; a throw here would fail the test.
  console::SetCursor(25, 1);
}

// EndConsole leaves the cursor where the program had it, here behind the 'x' in the first row, and
// gives it back its Start shape.
TEST_F(ConsoleTest, EndOfTheProgramBlanksTheKeyLineAndShowsTheCursor) {
  TypeSlowly({Ctrl('t'), 'x', key::Enter});
  console::ReadLine("");
  console::EndConsole();
  EXPECT_EQ(Row(25), Padded(""));
  EXPECT_TRUE(terminal::TheScreen().cursorVisible);
  EXPECT_EQ(terminal::TheScreen().cursorShape, terminal::CursorShape::Start);
  EXPECT_EQ(terminal::TheScreen().cursorRow, 0);
  EXPECT_EQ(terminal::TheScreen().cursorColumn, 1);
}

// Input that ends before Enter gives an error, not the partial answer "ab". The cursor must be
// hidden on this way out too.
TEST_F(ConsoleTest, RedirectedInputThatEndsFailsWith62) {
  Reset(true, false);
  TypeSlowly(Chars("ab"));
  try {
    console::ReadLine("? ");
    ADD_FAILURE() << "no failure";
  } catch (const console::DosError& error) {
    EXPECT_EQ(error.number(), console::ErrorNumber::InputPastEndOfFile);
  }
  EXPECT_FALSE(terminal::TheScreen().cursorVisible);
}

// The same unfinished answer without redirection: the end of input now ends the program with
// status 0 instead of raising error 62.
TEST_F(ConsoleTest, ATerminalThatClosesEndsTheProgramCleanly) {
  TypeSlowly(Chars("ab"));
  try {
    console::ReadLine("? ");
    ADD_FAILURE() << "no end";
  } catch (const console::ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
}

// The prompt goes to standard output and does not move the screen cursor, so the echo starts in
// column 3, where SetCursor put it.
TEST_F(ConsoleTest, RedirectedOutputTakesThePromptAndTheScreenTheEcho) {
  Reset(false, true);
  console::SetCursor(7, 3);
  TypeSlowly(Then(Chars("hi"), {key::Enter}));
  EXPECT_EQ(console::ReadLine("Name: "), "hi");
  EXPECT_EQ(test_support::StandardOutput(), "Name: ");
  EXPECT_EQ(Row(7), Padded("  hi"));
}

}  // namespace
}  // namespace console_test
