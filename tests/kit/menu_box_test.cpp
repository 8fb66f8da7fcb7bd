/*
 * Runs kit::MenuBox against scripted keys and mouse reports and checks the answers and the screens
 * shown on the way. A test queues its input first, fills a BoxCall and hands it to Run, which
 * returns only when the box has ended; the answers are then in the same BoxCall. The screens
 * copied at each blocking read show what was drawn, since the box is gone again by the time Run
 * returns. Parameterized groups cover keys, mouse reports, presses on the top line, refused calls
 * and title lengths. Input that runs out ends the box as Esc does, so a test may leave out the
 * closing key.
 */
#include "kit/menu_box.h"

#include "kit/kit.h"
#include "kit/window.h"
#include "kit_test_env.h"
#include "menu/screen_texts.h"
#include "terminal/key_codes.h"

namespace kit_test {
namespace {

namespace key = terminal::key;
using terminal::KeyCode;

// The menu program's own title and items, as it hands them to the box.
const std::vector<std::string> kMenuItems(menu::kMenuTexts.begin(), menu::kMenuTexts.end());

// The nine parameters as the menu program passes them.
struct BoxCall {
  // Choice and ExitKeys are read by the box and then overwritten with its answers, so a second
  // call with the same BoxCall starts from the first call's answers unless they are set again.
  // BoxColor 79 is 0x4F and ItemColor 31 is 0x1F, the attributes that the cell checks expect.
  std::int16_t Choice = 0, ExitKeys = 0, FrameStyle = 2, BoxColor = 79, ItemColor = 31,
               BoxLeft = 21, BoxTop = 5, ItemCount = 7;
  // Entry 0 is the title and the items count from 1, so the list needs ItemCount + 1 entries:
  // eight for the seven items here.
  std::vector<std::string> Items = kMenuItems;
};

// Screen row of item k in the menu program's box.
int ItemRow(int k) { return 5 + k; }

// Base for all the box tests. It starts without a mouse, as KitTest::SetUp leaves it; MenuBoxMouse
// adds one.
class MenuBoxTest : public KitTest {
 protected:
  // Runs the box and checks that it left the screen as it found it.
  void Run(BoxCall& call) {
    // Taken just before the call, so anything a test has put on the screen by then, such as an
    // open window, must survive too.
    const terminal::Screen before = terminal::TheScreen();
    // The box draws itself as window slot 0. Comparing the mark, not expecting a closed slot, lets
    // the same check serve the test that has slot 0 open beforehand.
    const std::uint8_t slotMark = kit::TheKit().WindowTable[0].OpenMark;
    kit::MenuBox(call.Choice, call.ExitKeys, call.FrameStyle, call.BoxColor, call.ItemColor,
                 call.BoxLeft, call.BoxTop, call.ItemCount, call.Items);
    // Only cells are compared. The state of the mouse pointer is not part of this check, and tests
    // that care about it look for themselves.
    EXPECT_EQ(FirstDifference(terminal::TheScreen(), before), "") << "screen not put back";
    EXPECT_EQ(kit::TheKit().WindowTable[0].OpenMark, slotMark) << "slot 0 left as it was";
  }

  // These keys carry no time, so they are waiting when the box starts and are used up before its
  // first blocking read.
  void Keys(std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys) Script().Key(k);
  }
  void MouseAtTime(int ms, int row, int column, std::uint8_t buttons) {
    Script().EventAt(milliseconds(ms), MouseAt(row, column, buttons));
  }

  // The highlighted item (by colour 0x70 over the interior) on a seen
  // screen; 0 for none; -1 when a row is partly highlighted.
  static int Highlighted(const terminal::Screen& screen, int items = 7, int left = 22,
                         int right = 59, std::uint8_t highlight = 0x70) {
    // A row counts as highlighted only if its whole interior width has the colour. For the menu
    // program's box that is columns 22 to 59, 38 cells, so a count from 1 to 37 gives -1.
    int found = 0;
    for (int k = 1; k <= items; ++k) {
      int lit = 0;
      for (int column = left; column <= right; ++column) {
        lit += screen.at(ItemRow(k), column).attr == highlight;
      }
      if (lit == right - left + 1) {
        // A second fully lit row is an error as well, so a positive result means that exactly one
        // item is highlighted.
        if (found != 0) return -1;
        found = k;
      } else if (lit != 0) {
        return -1;
      }
    }
    return found;
  }
};

KeyCode Char(char c) { return terminal::CharacterKey(static_cast<std::uint8_t>(c)); }

TEST_F(MenuBoxTest, TheMenuProgramsBoxCellByCell) {
  BoxCall call;
  Run(call);
  ASSERT_GE(Seen().size(), 1u);
  const terminal::Screen& shown = Seen().front();

  // Starting from the full pattern makes the comparison cover the cells around the box too:
  // drawing even one cell outside the frame would fail.
  terminal::Screen expected = PatternScreen();
  const auto put = [&](int row, int column, std::uint8_t ch, std::uint8_t attr) {
    expected.at(row, column) = {ch, attr};
  };
  // The frame spans columns 21 to 60 and rows 5 to 13: one row for the top, seven for the items
  // and one for the bottom. These codes are the double-line characters of code page 437.
  put(5, 21, 0xC9, 0x4F);
  put(5, 60, 0xBB, 0x4F);
  put(13, 21, 0xC8, 0x4F);
  put(13, 60, 0xBC, 0x4F);
  for (int column = 22; column <= 59; ++column) {
    put(5, column, 0xCD, 0x4F);
    put(13, column, 0xCD, 0x4F);
  }
  // The title text has 26 characters, and a joint and a blank on each side make 30. It is centred
  // in the 38 interior columns: 21 + 1 + (38 - 3 - 26) / 2 = 26, with the half rounded down, so it
  // fills columns 26 to 55.
  const std::string title = "\xB5 Vorn Arj Main Command Menu \xC6";
  for (std::size_t i = 0; i < title.size(); ++i) {
    put(5, 26 + static_cast<int>(i), static_cast<std::uint8_t>(title[i]), 0x4F);
  }
  for (int k = 1; k <= 7; ++k) {
    put(ItemRow(k), 21, 0xBA, 0x4F);
    put(ItemRow(k), 60, 0xBA, 0x4F);
    const std::string& item = kMenuItems[static_cast<std::size_t>(k)];
    for (int column = 22; column <= 59; ++column) {
      const std::size_t i = static_cast<std::size_t>(column - 22);
      // An item starts right beside the frame, and blanks fill the rest of the row. The blanks
      // take the item's colour as well, which makes the highlight a bar over the full width. Item
      // 1 has it when the box opens.
      put(ItemRow(k), column, i < item.size() ? static_cast<std::uint8_t>(item[i]) : ' ',
          k == 1 ? 0x70 : 0x1F);
    }
  }
  EXPECT_EQ(FirstDifference(shown, expected), "");
  EXPECT_EQ(RowText(shown, 5, 26, 55), title);
  // The input ended while the box waited: left as by Esc.
  EXPECT_EQ(call.Choice, 0);
  EXPECT_EQ(call.ExitKeys, 283);
}

TEST_F(MenuBoxTest, MonochromeUsesTheMonochromeHighlight) {
  terminal::TheScreen().monochrome = true;
  // On a monochrome screen the highlight colour comes from this field. A value other than 0x70
  // shows that the field is really used.
  kit::TheKit().MonochromeHighlightColor = 0x0F;
  BoxCall call;
  Run(call);
  ASSERT_GE(Seen().size(), 1u);
  EXPECT_EQ(Highlighted(Seen().front(), 7, 22, 59, 0x0F), 1);
}

// One key sequence with the ExitKeys mask that goes in and the two answers that must come out.
struct KeyCase {
  const char* name;
  std::vector<KeyCode> keys;
  // Each bit lets one more key end the box: bit 0 is F1 and so on to bit 9 for F10, then bit 10
  // for Left and bit 11 for Right. The Esc answer 283 is 0x011B, bits 0, 1, 3, 4 and 8, so as a
  // mask it enables F1, F2, F4, F5 and F9.
  std::int16_t mask;
  std::int16_t choice, exitKeys;
  friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

class MenuBoxKeys : public MenuBoxTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MenuBoxKeys, EndAsTheKeysSay) {
  const KeyCase& c = GetParam();
  for (KeyCode k : c.keys) Script().Key(k);
  BoxCall call;
  call.ExitKeys = c.mask;
  call.Choice = 5;  // the incoming value never preselects
  Run(call);
  EXPECT_EQ(call.Choice, c.choice);
  EXPECT_EQ(call.ExitKeys, c.exitKeys);
}

// Turns each character of the text into one key press; in spite of the name it takes any
// characters, such as "x9 ".
std::vector<KeyCode> Digits(const char* text) {
  std::vector<KeyCode> keys;
  for (const char* p = text; *p; ++p) keys.push_back(Char(*p));
  return keys;
}

std::vector<KeyCode> Then(std::vector<KeyCode> keys, KeyCode last) {
  keys.push_back(last);
  return keys;
}

// Function key n from 1 to 10 has scan code 0x3A + n and no character, so F(1) is 0x3B00. The box
// reports the same number in ExitKeys when the key ends it.
KeyCode F(int n) { return terminal::MakeKey(static_cast<std::uint8_t>(0x3A + n), 0); }

// Enter answers with the item and ExitKeys 0. Esc, or a key enabled by the mask, answers with
// Choice 0 and the key's code. Digits are not gathered into a number: "52" moves to item 5, then
// to item 2, and Enter picks 2. Keys that are neither enabled nor matched leave the highlight
// where it is.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuBoxKeys,
    ::testing::Values(
        KeyCase{"EnterPicksTheFirstItem", {key::Enter}, 0, 1, 0},
        KeyCase{"DigitMovesEnterPicks", Then(Digits("3"), key::Enter), 0, 3, 0},
        KeyCase{"SevenThenEnter", Then(Digits("7"), key::Enter), 0, 7, 0},
        KeyCase{"TwoDigits", Then(Digits("52"), key::Enter), 0, 2, 0},
        KeyCase{"DigitOfTheHighlightedItem", Then(Digits("33"), key::Enter), 0, 3, 0},
        KeyCase{"DigitOneOnItemOne", Then(Digits("1"), key::Enter), 0, 1, 0},
        KeyCase{"NoMatchIgnored", Then(Digits("x9 "), key::Enter), 0, 1, 0},
        KeyCase{"UpWrapsToTheLast", {key::Up, key::Enter}, 0, 7, 0},
        KeyCase{"DownWrapsToTheFirst", {key::End, key::Down, key::Enter}, 0, 1, 0},
        KeyCase{"DownDownUp", {key::Down, key::Down, key::Up, key::Enter}, 0, 2, 0},
        KeyCase{"End", {key::End, key::Enter}, 0, 7, 0},
        KeyCase{"Home", {key::End, key::Home, key::Enter}, 0, 1, 0},
        KeyCase{"Esc", {key::Esc}, 0, 0, 283},
        KeyCase{"EscAfterMoves", {key::Down, Char('4'), key::Esc}, 0, 0, 283},
        KeyCase{"NoMaskLeftRightAndFKeysIgnored",
                {key::Left, key::Right, F(1), F(2), F(3), F(4), F(5), F(6), F(7), F(8), F(9),
                 F(10), key::Down, key::Enter},
                0, 2, 0},
        KeyCase{"OtherExtendedKeysIgnored",
                {key::PgUp, key::PgDn, key::Ins, key::Del, F(11), key::CtrlLeft, key::ShiftTab,
                 key::Enter},
                0, 1, 0},
        KeyCase{"EscMaskF1", {F(1)}, 283, 0, 0x3B00},
        KeyCase{"EscMaskF2", {F(2)}, 283, 0, 0x3C00},
        KeyCase{"EscMaskF4", {F(4)}, 283, 0, 0x3E00},
        KeyCase{"EscMaskF5", {F(5)}, 283, 0, 0x3F00},
        KeyCase{"EscMaskF9", {F(9)}, 283, 0, 0x4300},
        KeyCase{"EscMaskOthersIgnored",
                {F(3), F(6), F(7), F(8), F(10), key::Left, key::Right, key::Enter}, 283, 1, 0},
        KeyCase{"MaskF10", {F(10)}, 0x0200, 0, 0x4400},
        KeyCase{"MaskLeft", {key::Right, key::Left}, 0x0400, 0, 0x4B00},
        KeyCase{"MaskRight", {key::Left, key::Right}, 0x0800, 0, 0x4D00},
        KeyCase{"InputEndsWithoutAKey", {}, 0, 0, 283}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MenuBoxTest, LettersCompareAsUpperCaseWithTheFirstNonBlank) {
  BoxCall call;
  call.Items = {"Fruit", "Zed", " apple", "  Apricot", "banana"};
  call.ItemCount = 4;
  // The typed letter is raised to upper case but the item text is taken as it stands. So 'a' looks
  // for 'A', passes " apple" and stops at "  Apricot", after skipping its leading blanks.
  Keys({Char('a'), key::Enter});
  Run(call);
  EXPECT_EQ(call.Choice, 3);  // "Apricot", not "apple"
}

TEST_F(MenuBoxTest, SearchStartsAfterTheHighlightAndWrapsRound) {
  BoxCall call;
  call.Items = {"T", "Alpha", "Beta", "Also", "Bravo"};
  call.ItemCount = 4;
  Keys({Char('b'), Char('b'), Char('b'), Char('A'), key::Enter});
  // b: 2, then 4, then round to 2; A: from 3 on, item 3.
  Run(call);
  EXPECT_EQ(call.Choice, 3);
}

TEST_F(MenuBoxTest, EmptyAndBlankItemsNeverMatch) {
  BoxCall call;
  // Items without visible text have no first character to match, but they still take a row and a
  // number, which makes "Go" item 3.
  call.Items = {"T", "", "   ", "Go"};
  call.ItemCount = 3;
  Keys({Char(' '), key::Down, Char('g'), key::Enter});
  Run(call);
  EXPECT_EQ(call.Choice, 3);
}

TEST_F(MenuBoxTest, HighlightFollowsTheKeys) {
  // The queued digit is handled before the box first waits, so the very first screen seen already
  // has the highlight on item 3.
  Keys({Char('3')});
  BoxCall call;
  Run(call);
  ASSERT_GE(Seen().size(), 1u);
  EXPECT_EQ(Highlighted(Seen().front()), 3);
  // Only colours change: the item text is still there.
  EXPECT_EQ(RowText(Seen().front(), ItemRow(3), 22, 51), kMenuItems[3]);
}

// Mouse: item k of the menu program's box is on row 5 + k; column 30 is
// well inside the interior.
class MenuBoxMouse : public MenuBoxTest {
 protected:
  // The base set-up has to run first, because it marks the mouse as absent and would undo this
  // call.
  void SetUp() override {
    MenuBoxTest::SetUp();
    terminal::mouse::SetPresent(true);
  }
};

// One event of a mouse case: a mouse report, or a key, at its time.
struct Event {
  int ms;
  int row = 0, column = 0;
  // Bit 0 is the left button, bit 1 the right and bit 2 the middle one.
  std::uint8_t buttons = 0;
  // When a key is set the event is a key press, and the row, column and buttons are not used.
  std::optional<KeyCode> key{};
};
Event At(int ms, int row, int column, std::uint8_t buttons) { return {ms, row, column, buttons}; }
Event KeyAt(int ms, KeyCode key) { return {ms, 0, 0, 0, key}; }

constexpr int kLast = -1;  // the screen seen last

// A timed script and what must come of it. The optional expectations are checked only when a case
// fills them in.
struct MouseCase {
  const char* name;
  std::vector<Event> events;
  std::int16_t choice;  // Choice after the call
  // An empty value means that the case makes no statement about ExitKeys, which is not the same as
  // expecting 0.
  std::optional<std::int16_t> exitKeys{};  // ExitKeys after the call
  // Highlighted items on the screens seen at each wait (index, item).
  std::vector<std::pair<int, int>> highlighted{};
  std::optional<std::size_t> waits{};  // how many waits exactly
  // Values passed in. With bit 12 of exitKeysIn set, choiceIn holds the column range for presses
  // on the top line.
  std::int16_t choiceIn = 0, exitKeysIn = 0;
  bool mouse = true;
  friend void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.name; }
};

class MenuBoxMouseCases : public MenuBoxMouse, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(MenuBoxMouseCases, EndAsTheReportsSay) {
  const MouseCase& c = GetParam();
  // Overrides the mouse that the fixture has just added, for the case that runs without one.
  terminal::mouse::SetPresent(c.mouse);
  for (const Event& event : c.events) {
    if (event.key) {
      Script().KeyAt(milliseconds(event.ms), *event.key);
    } else {
      MouseAtTime(event.ms, event.row, event.column, event.buttons);
    }
  }
  BoxCall call;
  call.Choice = c.choiceIn;
  call.ExitKeys = c.exitKeysIn;
  Run(call);
  EXPECT_EQ(call.Choice, c.choice);
  if (c.exitKeys) {
    EXPECT_EQ(call.ExitKeys, *c.exitKeys);
  }
  if (c.waits) {
    EXPECT_EQ(Seen().size(), *c.waits);
  }
  for (const auto& [index, item] : c.highlighted) {
    // If no screen was seen, size() - 1 wraps round to the largest size_t. The assertion below
    // then fails before the index is used.
    const std::size_t seen = index == kLast ? Seen().size() - 1 : static_cast<std::size_t>(index);
    ASSERT_LT(seen, Seen().size()) << "wait " << index;
    EXPECT_EQ(Highlighted(Seen()[seen]), item) << "wait " << index;
  }
  if (c.mouse) {
    EXPECT_FALSE(kit::TheKit().PointerHidden);  // left shown for the caller to hide
  } else {
    EXPECT_FALSE(terminal::TheScreen().pointerShown);
    // The driver starts with one hide counted. A show that reached it would make this 0 and a
    // further hide 2.
    EXPECT_EQ(terminal::mouse::TheDriver().hideCount, 1);  // nothing reached the driver
  }
}

// A left press on an item moves the highlight there, and a later pass that still finds the button
// down on it arms the item. Releasing over the armed item picks it. A press and release that
// arrive in one read never arm, so they only move the highlight. After mouse use, leaving the
// items removes the highlight, and Enter then answers Choice 0 with ExitKeys 0, where Esc would
// give 283. A key switches back to keyboard mode, in which leaving the items changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Reports, MenuBoxMouseCases,
    ::testing::Values(
        // Waits: before the press, and armed before the release.
        MouseCase{"press, hold and release pick the item",
                  {At(10, ItemRow(5), 30, 1), At(20, ItemRow(5), 30, 0)}, 5, 0, {{1, 5}}, 2},
        MouseCase{"dragged off and released selects nothing",
                  {At(10, ItemRow(5), 30, 1), At(20, ItemRow(6), 31, 1), At(30, 20, 31, 1),
                   At(40, 20, 31, 0), KeyAt(50, key::Enter)},
                  0, 0, {{1, 5}, {2, 6}, {kLast, 0}}},
        MouseCase{"press and release in one read only move the highlight",
                  {At(10, ItemRow(3), 30, 1), At(10, ItemRow(3), 30, 0), KeyAt(20, key::Enter)},
                  3, {}, {{1, 3}}, 2},
        MouseCase{"moving without a button never moves the highlight",
                  {At(10, ItemRow(4), 30, 0), At(20, 20, 5, 0), At(30, ItemRow(6), 40, 0),
                   KeyAt(40, key::Enter)},
                  1},
        MouseCase{"once used, leaving the items removes the highlight",
                  {At(10, ItemRow(3), 30, 1), At(10, ItemRow(3), 30, 0), At(20, 20, 5, 0),
                   KeyAt(30, key::Enter)},
                  0, {}, {{kLast, 0}}},
        // In keyboard mode leaving the items changes nothing.
        MouseCase{"a key brings back keyboard mode",
                  {At(10, ItemRow(3), 30, 1), At(10, ItemRow(3), 30, 0), KeyAt(20, key::Down),
                   At(30, 20, 5, 0), KeyAt(40, key::Enter)},
                  4},
        MouseCase{"a press on the frame removes the highlight",
                  {At(10, 5, 30, 1), At(20, 5, 30, 0), KeyAt(30, key::Enter)}, 0},
        MouseCase{"right and middle buttons are not looked at",
                  {At(10, ItemRow(4), 30, 2), At(20, ItemRow(4), 30, 0), At(30, ItemRow(6), 30, 4),
                   At(40, ItemRow(6), 30, 0), KeyAt(50, key::Enter)},
                  1},
        MouseCase{"an ignored key keeps the arming",
                  {At(10, ItemRow(4), 30, 1), KeyAt(20, Char('x')), At(30, ItemRow(4), 30, 0)}, 4},
        // Down moves to item 5 and disarms; the next look still sees the
        // button held over item 4: back there, armed.
        MouseCase{"a held button takes the highlight back after a key moved it",
                  {At(10, ItemRow(4), 30, 1), KeyAt(20, key::Down), At(30, ItemRow(4), 30, 0)},
                  4, {}, {{2, 4}}, 3},
        // 'x': keyboard mode, still armed; dragged onto item 6: moved,
        // disarmed; the pass before the release armed it again.
        MouseCase{"armed in keyboard mode, a press elsewhere moves",
                  {At(10, ItemRow(4), 30, 1), KeyAt(20, Char('x')), At(30, ItemRow(6), 30, 1),
                   At(40, ItemRow(6), 30, 0)},
                  6},
        MouseCase{"reports off the screen are outside",
                  {At(10, 40, 200, 1), At(20, 1000, 100000, 0), At(30, 0, 300, 1), KeyAt(40, key::Enter)},
                  0, 0, {}, {}, 0, 0x1000},
        MouseCase{"the top line hook needs its mask bit and the left button",
                  {At(10, 0, 5, 1), At(20, 0, 5, 0), At(30, 0, 6, 2), KeyAt(40, key::Esc)},
                  0, 283, {}, {}, 20 << 8 | 10},
        MouseCase{"without a mouse clicks do nothing",
                  {At(10, ItemRow(5), 30, 1), At(20, ItemRow(5), 30, 0), KeyAt(30, key::Enter)},
                  1, {}, {}, {}, 0, 0, false}));

// One press on the top screen line. The range has its first column in the low byte and its last in
// the high byte: 20 << 8 | 10 means columns 10 to 20.
struct HookCase {
  std::int16_t range;
  int column;
  bool ends;
  friend void PrintTo(const HookCase& c, std::ostream* os) {
    *os << "range " << c.range << " column " << c.column;
  }
};

class TopLineHook : public MenuBoxMouse, public ::testing::WithParamInterface<HookCase> {};

TEST_P(TopLineHook, PressOnTheTopLineOutsideTheRange) {
  MouseAtTime(10, 0, GetParam().column, 1);
  MouseAtTime(20, 0, GetParam().column, 0);
  // If the press does not end the box, this Esc does. The two outcomes can be told apart because
  // 283 is not a column on the screen.
  Script().KeyAt(milliseconds(30), key::Esc);
  BoxCall call;
  // Choice carries the range on the way in and is 0 on the way out, whichever way the box ends.
  call.Choice = GetParam().range;
  // Bit 12 of the mask turns the top line presses on.
  call.ExitKeys = 0x1000;
  Run(call);
  EXPECT_EQ(call.Choice, 0);
  EXPECT_EQ(call.ExitKeys, GetParam().ends ? GetParam().column : 283);
}

// Both ends belong to the range: 10 and 20 do not end the box, but 9 and 21 do. A range of 0
// covers column 0 alone, so column 1 ends it.
INSTANTIATE_TEST_SUITE_P(Columns, TopLineHook,
                         ::testing::Values(HookCase{20 << 8 | 10, 5, true},
                                           HookCase{20 << 8 | 10, 9, true},
                                           HookCase{20 << 8 | 10, 10, false},
                                           HookCase{20 << 8 | 10, 20, false},
                                           HookCase{20 << 8 | 10, 21, true},
                                           HookCase{20 << 8 | 10, 79, true},
                                           HookCase{0, 0, false},
                                           HookCase{0, 1, true},
                                           // first column -16, last 5, signed bytes
                                           HookCase{0x05F0, 0, false},
                                           HookCase{0x05F0, 6, true},
                                           // last column -1: every column is after it
                                           HookCase{static_cast<std::int16_t>(0xFF00), 0, true}));

// Failures: Choice -1, ExitKeys as it was, nothing drawn.
struct RefusedCase {
  const char* name;
  std::int16_t itemCount, boxLeft, boxTop, frameStyle;
  std::size_t listSize;
  friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

class MenuBoxRefused : public MenuBoxTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(MenuBoxRefused, AnswersMinusOneAndDrawsNothing) {
  const RefusedCase& c = GetParam();
  terminal::mouse::SetPresent(true);
  // Were the box to open after all, this Enter would pick item 1, and the Choice check would show
  // it.
  Keys({key::Enter});
  BoxCall call;
  call.ExitKeys = 1234;
  call.ItemCount = c.itemCount;
  call.BoxLeft = c.boxLeft;
  call.BoxTop = c.boxTop;
  call.FrameStyle = c.frameStyle;
  call.Items.clear();
  for (std::size_t i = 0; i < c.listSize; ++i) call.Items.push_back("  item " + std::to_string(i));
  // The longest item sets the width. With 36 characters the interior is 38 columns and the frame
  // 40, as in the menu program's box. Index 5 exists in each case, since the shortest list has
  // seven entries.
  call.Items[5] = std::string(36, 'x');
  // An unusual number, so that a refused call that still changed the current window would show.
  kit::TheKit().CurrentWindow = 9;
  Run(call);
  EXPECT_EQ(call.Choice, -1);
  EXPECT_EQ(call.ExitKeys, 1234);
  EXPECT_TRUE(Seen().empty());
  EXPECT_EQ(kit::TheKit().CurrentWindow, 9);
  EXPECT_FALSE(kit::TheKit().PointerHidden);  // the pointer is shown
}

// Each call breaks one rule, most by the smallest step. Seventeen items from row 0 would end on
// row 18, so the count is refused, not the place. Seven items plus the title need eight entries.
// From column 41 the right edge would be 41 + 39 = 80, and from row 17 the bottom would be 17 + 8
// = 25, each one past the screen.
INSTANTIATE_TEST_SUITE_P(
    BadCalls, MenuBoxRefused,
    ::testing::Values(RefusedCase{"SeventeenItems", 17, 21, 0, 2, 18},
                      RefusedCase{"NoItems", 0, 21, 5, 2, 8},
                      RefusedCase{"NegativeCount", -3, 21, 5, 2, 8},
                      RefusedCase{"ListShorterThanTheCount", 7, 21, 5, 2, 7},
                      RefusedCase{"PastTheRightEdge", 7, 41, 5, 2, 8},
                      RefusedCase{"PastTheBottom", 7, 21, 17, 2, 8},
                      RefusedCase{"FarOff", 7, 32000, 32000, 2, 8},
                      RefusedCase{"LeftOfTheScreen", 7, -1, 5, 2, 8},
                      RefusedCase{"AboveTheScreen", 7, 21, -1, 2, 8},
                      RefusedCase{"StyleOutsideTheTable", 7, 21, 5, 8, 8},
                      RefusedCase{"NegativeStyle", 7, 21, 5, -1, 8}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MenuBoxTest, BoxAtTheScreensEdgesFits) {
  Keys({key::End, key::Enter});
  BoxCall call;
  // 76 characters, two more interior columns and two frame columns make exactly 80. Sixteen items
  // are accepted, where the refused cases show seventeen turned away.
  call.Items.assign(17, std::string(76, 'w'));
  call.ItemCount = 16;
  call.BoxLeft = 0;
  call.BoxTop = 7;  // bottom row 24, right column 79
  Run(call);
  EXPECT_EQ(call.Choice, 16);
}

TEST_F(MenuBoxTest, OpenSlotZeroRefusesTheBox) {
  // The box needs slot 0 for itself, so a caller's window there makes it refuse. That window must
  // stay open and on the screen.
  ASSERT_TRUE(kit::OpenWindow(0, {1, 1, 10, 4}, 1, 0x07, "", kit::TheKit().SaveBuffer));
  Keys({key::Enter});
  BoxCall call;
  call.ExitKeys = 7;
  Run(call);
  EXPECT_EQ(call.Choice, -1);
  EXPECT_EQ(call.ExitKeys, 7);
  EXPECT_TRUE(Seen().empty());
  EXPECT_NE(kit::LookUpWindow(0), nullptr);
}

TEST_F(MenuBoxTest, AllEmptyItemsMakeTheNarrowestBox) {
  Keys({key::Down});
  BoxCall call;
  // The interior is two columns wider than the longest item, so empty items leave two columns and
  // a frame from 21 to 24. The items are on rows 6 and 7, and the queued Down has already lit row
  // 7.
  call.Items = {"", "", ""};
  call.ItemCount = 2;
  Run(call);
  ASSERT_GE(Seen().size(), 1u);
  const terminal::Screen& shown = Seen().front();
  EXPECT_EQ(RowText(shown, 5, 21, 24), "\xC9\xCD\xCD\xBB");
  EXPECT_EQ(shown.at(7, 22).attr, 0x70);
  EXPECT_EQ(shown.at(7, 23).attr, 0x70);
  EXPECT_EQ(shown.at(6, 22).attr, 0x1F);
  EXPECT_EQ(shown.at(7, 24).ch, 0xBA);
}

struct BoxTitleCase {
  std::size_t length;
  bool drawn;
  friend void PrintTo(const BoxTitleCase& c, std::ostream* os) { *os << "length " << c.length; }
};

class MenuBoxTitle : public MenuBoxTest, public ::testing::WithParamInterface<BoxTitleCase> {};

TEST_P(MenuBoxTitle, TitleLimitsInTheMenuProgramsBox) {
  BoxCall call;
  // The title never widens the box: the interior stays at 38 columns, even for 200 characters.
  call.Items[0] = std::string(GetParam().length, 'T');
  Run(call);
  ASSERT_GE(Seen().size(), 1u);
  const std::string top = RowText(Seen().front(), 5, 22, 59);
  EXPECT_EQ(top == std::string(38, '\xCD'), !GetParam().drawn) << top;
}

// A title needs four columns besides its text, so 34 characters just fill the 38 and 35 are too
// many. A title that does not fit is left out whole, and the top line stays unbroken. An empty
// title draws no joints either.
INSTANTIATE_TEST_SUITE_P(Lengths, MenuBoxTitle,
                         ::testing::Values(BoxTitleCase{0, false}, BoxTitleCase{34, true},
                                           BoxTitleCase{35, false}, BoxTitleCase{36, false},
                                           BoxTitleCase{37, false}, BoxTitleCase{40, false},
                                           BoxTitleCase{200, false}));

TEST_F(MenuBoxTest, LongTitleIsCutToForty) {
  BoxCall call;
  call.Items = {std::string(40, 'T') + "CUT", std::string(60, 'i')};
  call.ItemCount = 1;
  // The box is 64 columns wide. From the usual column 21 it would end at 84 and be refused.
  call.BoxLeft = 0;
  Run(call);
  ASSERT_GE(Seen().size(), 1u);
  // W = 62: the title starts at 1 + (59 - 40) / 2 = 10.
  EXPECT_EQ(RowText(Seen().front(), 5, 10, 53), "\xB5 " + std::string(40, 'T') + " \xC6");
}

TEST_F(MenuBoxTest, TheSlotIsFreeAgainAndTheCurrentWindowBack) {
  kit::TheKit().CurrentWindow = 4;
  Keys({key::Enter});
  BoxCall call;
  Run(call);
  // The first run used up its Enter, so these keys go to the second run. That run can only succeed
  // if the first one freed slot 0.
  Keys({Char('6'), key::Enter});
  call.ExitKeys = 0;
  Run(call);
  EXPECT_EQ(call.Choice, 6);
  EXPECT_EQ(kit::TheKit().CurrentWindow, 4);
  EXPECT_EQ(kit::TheKit().OpenCount, 0);
}

}  // namespace
}  // namespace kit_test
