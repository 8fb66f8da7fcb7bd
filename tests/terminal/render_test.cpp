// The renderer played into a terminal emulator (libvterm): what the emulator
// then shows is compared with the screen model, cell by cell.
#include "terminal/render.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "terminal/cp437.h"

namespace terminal {

// Found by argument-dependent lookup, so outside the unnamed namespace.
static void PrintTo(ColorMode mode, std::ostream* os) {
  static constexpr const char* kNames[] = {"TrueColor", "Ansi16", "Ansi8", "Mono"};
  *os << kNames[static_cast<std::size_t>(mode)];
}

namespace {

constexpr std::uint32_t kCga[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
// ANSI palette index of a PC colour (blue and red bits swapped).
int AnsiIndex(int pc) { return (pc & 8) | (pc & 2) | (pc & 1) << 2 | (pc & 4) >> 2; }

// A terminal emulator to play frames into.
class Emulator {
 public:
  explicit Emulator(int rows = kRows, int columns = kColumns) : rows_(rows), columns_(columns) {
    vt_.reset(vterm_new(rows, columns));
    vterm_set_utf8(vt_.get(), 1);
    screen_ = vterm_obtain_screen(vt_.get());
    static const VTermScreenCallbacks callbacks = [] {
      VTermScreenCallbacks c{};
      c.settermprop = [](VTermProp prop, VTermValue* val, void* user) {
        auto* self = static_cast<Emulator*>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible = val->boolean;
        if (prop == VTERM_PROP_CURSORSHAPE) self->cursorShape = val->number;
        return 1;
      };
      c.bell = [](void* user) {
        ++static_cast<Emulator*>(user)->bells;
        return 1;
      };
      c.sb_pushline = [](int, const VTermScreenCell*, void* user) {
        ++static_cast<Emulator*>(user)->scrolledOut;
        return 1;
      };
      return c;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_reset(screen_, 1);
  }

  void Play(const std::string& bytes) { vterm_input_write(vt_.get(), bytes.data(), bytes.size()); }

  VTermScreenCell CellAt(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    return cell;
  }
  char32_t GlyphAt(int row, int column) const {
    const std::uint32_t c = CellAt(row, column).chars[0];
    return c == 0 ? U' ' : static_cast<char32_t>(c);
  }
  std::uint32_t Rgb(VTermColor color) const {
    vterm_screen_convert_color_to_rgb(screen_, &color);
    return static_cast<std::uint32_t>(color.rgb.red << 16 | color.rgb.green << 8 | color.rgb.blue);
  }
  VTermPos Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
    return pos;
  }

  bool cursorVisible = true;
  int cursorShape = 0;
  int bells = 0;
  int scrolledOut = 0;

 private:
  struct Free {
    void operator()(VTerm* vt) const { vterm_free(vt); }
  };
  int rows_, columns_;
  std::unique_ptr<VTerm, Free> vt_;
  VTermScreen* screen_ = nullptr;
};

TerminalCaps CapsFor(ColorMode mode, bool backColorErase = false) {
  TerminalCaps caps;
  caps.colors = mode;
  caps.backColorErase = backColorErase;
  return caps;
}

// Every byte in many colours: all glyphs, all 256 attributes.
Screen Patterned(int seed = 0) {
  Screen s;
  for (int i = 0; i < kRows * kColumns; ++i) {
    s.cells[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i + seed), static_cast<std::uint8_t>(i * 7 + seed)};
  }
  s.cursorVisible = false;
  return s;
}

// Runs of blanks (space, NUL, and the blank that is no space, 255) in many
// colours, blinking and bright ones among them, with words between: runs
// that reach the row end, stop short of it, or are one cell long.
Screen Blanks(int seed = 0) {
  static constexpr std::uint8_t kBlanks[] = {' ', ' ', 0, ' ', 255};
  Screen s;
  for (int row = 0; row < kRows; ++row) {
    int column = 0;
    for (int run = 0; column < kColumns; ++run) {
      const int k = row * 5 + run + seed;
      const auto attr = static_cast<std::uint8_t>(k * 37 % 256);
      const int blanks = (k * 13) % 23, word = run % 3 == 2 ? 0 : (k * 7) % 9;
      for (int i = 0; i < blanks && column < kColumns; ++i) s.at(row, column++) = {kBlanks[(k + i / 7) % 5], attr};
      for (int i = 0; i < word && column < kColumns; ++i) s.at(row, column++) = {static_cast<std::uint8_t>('a' + i), attr};
    }
  }
  s.cursorVisible = false;
  return s;
}

// What the emulator must show for a cell, by colour mode.
void ExpectCell(const Emulator& emu, ColorMode mode, int row, int column, Cell cell) {
  SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column) + " ch " +
               std::to_string(cell.ch) + " attr " + std::to_string(cell.attr));
  const VTermScreenCell got = emu.CellAt(row, column);
  const int fg = cell.attr & 0x0F, bg = cell.attr >> 4 & 7;
  const bool blink = cell.attr & 0x80;
  const bool invisible = mode == ColorMode::Mono && (cell.attr & 0x77) == 0;
  EXPECT_EQ(static_cast<std::uint32_t>(emu.GlyphAt(row, column)),
            static_cast<std::uint32_t>(invisible ? U' ' : Cp437ToUnicode(cell.ch)));
  switch (mode) {
    case ColorMode::TrueColor:
      EXPECT_EQ(emu.Rgb(got.fg), kCga[fg]);
      EXPECT_EQ(emu.Rgb(got.bg), kCga[bg]);
      EXPECT_FALSE(got.attrs.bold);
      EXPECT_EQ(static_cast<bool>(got.attrs.blink), blink);
      break;
    case ColorMode::Ansi16:
      ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&got.fg));
      ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&got.bg));
      EXPECT_EQ(got.fg.indexed.idx, AnsiIndex(fg));
      EXPECT_EQ(got.bg.indexed.idx, AnsiIndex(bg));
      EXPECT_FALSE(got.attrs.bold);
      EXPECT_EQ(static_cast<bool>(got.attrs.blink), blink);
      break;
    case ColorMode::Ansi8:
      ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&got.fg));
      ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&got.bg));
      EXPECT_EQ(got.fg.indexed.idx, AnsiIndex(fg & 7));
      EXPECT_EQ(got.bg.indexed.idx, AnsiIndex(bg));
      EXPECT_EQ(static_cast<bool>(got.attrs.bold), fg >= 8);
      EXPECT_EQ(static_cast<bool>(got.attrs.blink), blink);
      break;
    case ColorMode::Mono:
      EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&got.fg));
      EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&got.bg));
      if (invisible) {
        EXPECT_FALSE(got.attrs.bold || got.attrs.underline || got.attrs.reverse || got.attrs.blink);
      } else {
        EXPECT_EQ(static_cast<bool>(got.attrs.bold), fg >= 8);
        EXPECT_EQ(static_cast<bool>(got.attrs.reverse), bg == 7 && (fg & 7) == 0);
        EXPECT_EQ(got.attrs.underline != 0, (fg & 7) == 1);
        EXPECT_EQ(static_cast<bool>(got.attrs.blink), blink);
      }
      break;
  }
}

void ExpectScreen(const Emulator& emu, ColorMode mode, const Screen& s, int rows = kRows, int columns = kColumns) {
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      ExpectCell(emu, mode, row, column, s.at(row, column));
      if (::testing::Test::HasFailure()) return;  // one broken cell is enough to read
    }
  }
}

// Bytes of a frame other than escape sequences and the cursor moves CR, LF,
// BS and the bell: must be printable UTF-8 only, so no screen byte reaches
// the terminal as a control code.
void ExpectNoRawControls(const std::string& frame) {
  for (std::size_t i = 0; i < frame.size(); ++i) {
    const auto b = static_cast<unsigned char>(frame[i]);
    if (b == 0x1b) {
      ASSERT_LT(i + 1, frame.size());
      const char next = frame[i + 1];
      ASSERT_TRUE(next == '[' || next == '(') << "ESC " << next << " at " << i;
      if (next == '(') {  // character set designation: one more byte
        i += 2;
        continue;
      }
      i += 2;
      while (i < frame.size() && static_cast<unsigned char>(frame[i]) >= 0x20 &&
             static_cast<unsigned char>(frame[i]) < 0x40) ++i;   // parameters
      while (i < frame.size() && frame[i] == ' ') ++i;               // intermediates
      ASSERT_LT(i, frame.size());
      ASSERT_TRUE(frame[i] >= 0x40 && frame[i] <= 0x7e) << "broken sequence at " << i;
      continue;
    }
    ASSERT_TRUE(b >= 0x20 || b == '\r' || b == '\n' || b == '\b' || b == '\a') << "raw byte " << int(b) << " at " << i;
    ASSERT_NE(b, 0x7f);
    ASSERT_FALSE(b >= 0x80 && b < 0xC0 && (i == 0 || static_cast<unsigned char>(frame[i - 1]) < 0x80))
        << "stray continuation byte at " << i;
  }
}

// Every colour mode, on terminals that erase with the colour in force and
// on those that do not: what the emulator shows is the same.
class RenderModes : public ::testing::TestWithParam<std::tuple<ColorMode, bool>> {
 protected:
  ColorMode Mode() const { return std::get<0>(GetParam()); }
  TerminalCaps Caps() const { return CapsFor(Mode(), std::get<1>(GetParam())); }
};

TEST_P(RenderModes, FullScreenShowsEveryGlyphAndColour) {
  for (const Screen& s : {Patterned(), Blanks()}) {
    Renderer r(Caps());
    Emulator emu;
    const std::string frame = r.Frame(s);
    ExpectNoRawControls(frame);
    emu.Play(frame);
    ExpectScreen(emu, Mode(), s);
    EXPECT_EQ(emu.scrolledOut, 0);  // the bottom right cell did not scroll
  }
}

TEST_P(RenderModes, ChangesAfterAChangeShowToo) {
  Renderer r(Caps());
  Emulator emu;
  emu.Play(r.Frame(Patterned()));
  for (const Screen& next : {Patterned(77), Blanks(), Blanks(3), Patterned(5), Blanks(8)}) {
    emu.Play(r.Frame(next));
    ExpectScreen(emu, Mode(), next);
    EXPECT_EQ(r.Frame(next), "");  // nothing changed: nothing sent
  }
}

TEST_P(RenderModes, SmallerOrWiderTerminalShowsWhatFitsAndKeepsTheRest) {
  for (const auto& [rows, columns] : {std::pair{20, 60}, std::pair{25, 100}}) {
    Renderer r(Caps());
    r.SetTerminalSize(rows, columns);
    Emulator emu(rows, columns);
    emu.Play("\x1b[1;81Hkept");  // beyond the program's 80 columns
    const Screen s = Blanks(2);
    emu.Play(r.Frame(s));
    ExpectScreen(emu, Mode(), s, std::min(rows, kRows), std::min(columns, kColumns));
    if (columns > kColumns) {
      EXPECT_EQ(static_cast<std::uint32_t>(emu.GlyphAt(0, 80)), U'k');
    }
    EXPECT_EQ(emu.scrolledOut, 0);
  }
}

std::string ModeName(const ::testing::TestParamInfo<std::tuple<ColorMode, bool>>& info) {
  static constexpr const char* kNames[] = {"TrueColor", "Ansi16", "Ansi8", "Mono"};
  return std::string(kNames[static_cast<std::size_t>(std::get<0>(info.param))]) + (std::get<1>(info.param) ? "Bce" : "");
}

INSTANTIATE_TEST_SUITE_P(AllModes, RenderModes,
                         ::testing::Combine(::testing::Values(ColorMode::TrueColor, ColorMode::Ansi16,
                                                              ColorMode::Ansi8, ColorMode::Mono),
                                            ::testing::Bool()),
                         ModeName);

TEST(Render, UnwrittenScreenSendsNothing) {
  Renderer r(CapsFor(ColorMode::Ansi16));
  Screen s;  // as at start: nothing written
  EXPECT_EQ(r.Frame(s), "");
  s.cursorRow = 5;
  s.cursorColumn = 9;
  EXPECT_EQ(r.Frame(s), "") << "the cursor stays where the terminal has it";
}

TEST(Render, StartScreenIsNotResentButTheFirstChangePaintsAll) {
  Renderer r(CapsFor(ColorMode::Ansi16));
  Screen start;
  start.at(3, 3) = {'x', 0x1E};
  r.SetStartScreen(start);
  EXPECT_EQ(r.Frame(start), "");
  // A clear to the very blanks the memory held is a write all the same: the
  // program's first change takes the whole screen over.
  Screen cleared = start;
  for (Cell& c : cleared.cells) c = {' ', 0x07};
  cleared.cursorVisible = false;
  Emulator emu;
  emu.Play("shell text left on the terminal");
  emu.Play(r.Frame(cleared));
  ExpectScreen(emu, ColorMode::Ansi16, cleared);
}

TEST(Render, RecolouringOneRowSendsOnlyThatRowWithinTheByteBudget) {
  Renderer r(CapsFor(ColorMode::Ansi16));
  Screen s = Patterned();
  r.Frame(s);
  for (int column = 21; column < 21 + 38; ++column) s.at(12, column).attr = 0x4F;
  const std::string frame = r.Frame(s);
  Emulator fresh;  // shows only what this frame sends
  fresh.Play(frame);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const bool changed = row == 12 && column >= 21 && column < 59;
      if (changed) {
        ExpectCell(fresh, ColorMode::Ansi16, row, column, s.at(row, column));
      } else {
        ASSERT_EQ(static_cast<std::uint32_t>(fresh.GlyphAt(row, column)), U' ') << row << "," << column;
      }
    }
  }
  // The fewest bytes: one cursor move, one colour change, the glyphs.
  std::size_t glyphBytes = 0;
  for (int column = 21; column < 59; ++column) glyphBytes += Utf8Glyphs()[s.at(12, column).ch].bytes.size();
  const std::size_t minimum = std::string("\x1b[13;22H").size() + std::string("\x1b[97;41m").size() + glyphBytes;
  EXPECT_LE(frame.size() * 4, minimum * 5) << frame.size() << " bytes for a minimum of " << minimum;
}

TEST(Render, FullRepaintSendsEverythingAgain) {
  Renderer r(CapsFor(ColorMode::TrueColor));
  const Screen s = Patterned(3);
  r.Frame(s);
  EXPECT_EQ(r.Frame(s), "");
  r.FullRepaint();
  Emulator fresh;
  fresh.Play(r.Frame(s));
  ExpectScreen(fresh, ColorMode::TrueColor, s);
}

TEST(Render, PointerShowsAsSwappedColoursAndLeavesNoTrace) {
  Renderer r(CapsFor(ColorMode::Ansi16));
  Emulator emu;
  Screen s;
  for (Cell& c : s.cells) c = {'.', 0x1E};  // yellow on blue
  s.pointerShown = true;
  s.pointerRow = 4;
  s.pointerColumn = 10;
  emu.Play(r.Frame(s));
  ExpectCell(emu, ColorMode::Ansi16, 4, 10, {'.', 0x61});  // blue on brown
  ExpectCell(emu, ColorMode::Ansi16, 4, 11, {'.', 0x1E});
  s.pointerColumn = 11;
  emu.Play(r.Frame(s));
  ExpectCell(emu, ColorMode::Ansi16, 4, 10, {'.', 0x1E});
  ExpectCell(emu, ColorMode::Ansi16, 4, 11, {'.', 0x61});
  s.pointerShown = false;
  emu.Play(r.Frame(s));
  ExpectScreen(emu, ColorMode::Ansi16, s);
  EXPECT_EQ(s.at(4, 11).attr, 0x1E) << "the pointer is never stored in the cells";
}

TEST(Render, SmallerTerminalShowsWhatFits) {
  Renderer r(CapsFor(ColorMode::Ansi16));
  r.SetTerminalSize(20, 60);
  Emulator emu(20, 60);
  Screen s = Patterned(5);
  s.cursorVisible = true;
  s.cursorRow = 22;  // below the terminal: not shown
  s.cursorColumn = 3;
  const std::string frame = r.Frame(s);
  emu.Play(frame);
  ExpectScreen(emu, ColorMode::Ansi16, s, 20, 60);
  EXPECT_EQ(emu.scrolledOut, 0);
  EXPECT_FALSE(emu.cursorVisible);
  // The window grows: a full repaint of all 80x25.
  r.SetTerminalSize(25, 80);
  Emulator big;
  big.Play(r.Frame(s));
  ExpectScreen(big, ColorMode::Ansi16, s);
}

TEST(Render, LastCellIsLeftOutWhereItWouldScroll) {
  TerminalCaps caps = CapsFor(ColorMode::Ansi16);
  caps.lastCellSafe = false;
  Renderer r(caps);
  Emulator emu;
  Screen s;
  for (Cell& c : s.cells) c = {'#', 0x07};
  s.cursorVisible = false;
  emu.Play(r.Frame(s));
  EXPECT_EQ(static_cast<std::uint32_t>(emu.GlyphAt(24, 79)), U' ');
  EXPECT_EQ(static_cast<std::uint32_t>(emu.GlyphAt(24, 78)), U'#');
  EXPECT_EQ(static_cast<std::uint32_t>(emu.GlyphAt(0, 0)), U'#');
}

// The first frame of `s` on a terminal that erases in colour, which must
// show `s`, and on one that does not.
std::pair<std::string, std::string> FramesWithAndWithoutErase(ColorMode mode, const Screen& s) {
  Renderer erasing(CapsFor(mode, true)), writing(CapsFor(mode, false));
  std::pair<std::string, std::string> frames{erasing.Frame(s), writing.Frame(s)};
  Emulator emu;
  emu.Play(frames.first);
  ExpectScreen(emu, mode, s);
  return frames;
}

TEST(Render, BlankRunsAreErasedWhereTheTerminalErasesInColour) {
  // Blue rows with a word in the middle: on such a terminal each row costs
  // its word, two erases, three colour changes and three moves, not 80 cells.
  Screen s;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) s.at(row, column) = {' ', 0x1F};
    for (int i = 0; i < 6; ++i) s.at(row, 30 + i) = {static_cast<std::uint8_t>('A' + i), 0x4E};
  }
  s.cursorVisible = false;
  for (ColorMode mode : {ColorMode::Ansi16, ColorMode::TrueColor}) {
    const auto [erased, written] = FramesWithAndWithoutErase(mode, s);
    const std::size_t sgr = mode == ColorMode::Ansi16 ? 8 : 32;  // CSI 97;44m, or both colours in 24-bit
    const std::size_t perRow = 6 + 3 * sgr + 5 + 3 + 3 * 5;  // word, colours, CSI 30X and CSI K, moves
    EXPECT_LE(erased.size(), kRows * perRow) << erased.size() << " bytes";
    EXPECT_GE(written.size(), static_cast<std::size_t>(kRows * kColumns));
  }
}

TEST(Render, ErasingNeverCostsMoreThanWritingOnAScreenOfText) {
  // Grey one-letter words on black with single spaces between them: the
  // spaces are the colour the rows are erased in, and are written through
  // rather than stepped over.
  Screen s;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      s.at(row, column) = {static_cast<std::uint8_t>(column % 2 ? ' ' : 'a' + (row + column) % 26), 0x07};
    }
  }
  s.cursorVisible = false;
  for (ColorMode mode : {ColorMode::Ansi16, ColorMode::Mono}) {
    const auto [erased, written] = FramesWithAndWithoutErase(mode, s);
    EXPECT_LE(erased.size(), written.size());
  }
}

TEST(Render, BlankBottomRightCellIsErasedWithoutScrolling) {
  TerminalCaps caps = CapsFor(ColorMode::Ansi16, true);
  caps.lastCellSafe = false;
  Renderer r(caps);
  Emulator emu;
  Screen s;
  for (Cell& c : s.cells) c = {'#', 0x07};
  s.at(24, 77) = s.at(24, 78) = s.at(24, 79) = {' ', 0x1E};
  s.cursorVisible = false;
  emu.Play(r.Frame(s));
  EXPECT_EQ(emu.scrolledOut, 0);
  ExpectCell(emu, ColorMode::Ansi16, 24, 79, {' ', 0x1E});
  ExpectCell(emu, ColorMode::Ansi16, 24, 76, {'#', 0x07});
  EXPECT_EQ(r.Frame(s), "");
}

// What is in force at each erase a frame sends (CSI K, CSI J, CSI n X),
// read from the bytes: a terminal such as xterm gives erased cells the
// colours in force and nothing else, where libvterm gives them the whole
// pen, so what an erase drops shows only here.
struct Pen {
  bool bold = false, underline = false, blink = false, reverse = false;
};
std::vector<Pen> PensAtErases(const std::string& frame) {
  std::vector<Pen> erases;
  Pen pen;
  for (std::size_t i = 0; i + 1 < frame.size(); ++i) {
    if (frame[i] != '\x1b' || frame[i + 1] != '[') continue;
    std::size_t end = i + 2;
    while (end < frame.size() && static_cast<unsigned char>(frame[end]) >= 0x20 &&
           static_cast<unsigned char>(frame[end]) < 0x40) ++end;
    if (end == frame.size()) break;
    const std::string params = frame.substr(i + 2, end - i - 2);
    const char final = frame[end];
    if (final == 'K' || final == 'J' || final == 'X') erases.push_back(pen);
    if (final == 'm') {
      std::vector<int> numbers;
      std::size_t from = 0;
      while (from <= params.size()) {
        const std::size_t semicolon = std::min(params.find(';', from), params.size());
        numbers.push_back(semicolon == from ? 0 : std::stoi(params.substr(from, semicolon - from)));
        from = semicolon + 1;
      }
      for (std::size_t k = 0; k < numbers.size(); ++k) {
        switch (numbers[k]) {
          case 0: pen = {}; break;                                 // SGR 0: reset
          case 1: pen.bold = true; break;                          // SGR 1: bold
          case 4: pen.underline = true; break;                     // SGR 4: underline
          case 5: pen.blink = true; break;                         // SGR 5: blink
          case 7: pen.reverse = true; break;                       // SGR 7: reverse
          case 22: pen.bold = false; break;                        // SGR 22: normal intensity
          case 24: pen.underline = false; break;                   // SGR 24: no underline
          case 25: pen.blink = false; break;                       // SGR 25: no blink
          case 27: pen.reverse = false; break;                     // SGR 27: no reverse
          case 38: case 48: k += k + 1 < numbers.size() && numbers[k + 1] == 5 ? 2 : 4; break;  // 38;2;r;g;b, 38;5;n
          default: break;
        }
      }
    }
    i = end;
  }
  return erases;
}

// A blank shows the same erased or written where its attributes beyond its
// colours are bold or blink, which only draw glyphs; under underline or
// reverse it must be written, in every colour mode.
TEST(RenderBytes, BlanksUnderBoldOrBlinkAreErasedUnderUnderlineOrReverseWritten) {
  const struct {
    ColorMode mode;
    std::uint8_t attr;
    const char* what;
    bool erased;
  } cases[] = {
      {ColorMode::Ansi8, 0x1F, "bold (bright white on blue)", true},
      {ColorMode::Ansi8, 0x9E, "bold and blink", true},
      {ColorMode::Ansi8, 0x17, "plain", true},
      {ColorMode::Ansi16, 0x97, "blink", true},
      {ColorMode::TrueColor, 0x9F, "blink", true},
      {ColorMode::Mono, 0x0F, "bold", true},
      {ColorMode::Mono, 0x87, "blink", true},
      {ColorMode::Mono, 0x01, "underline", false},
      {ColorMode::Mono, 0x89, "bold, blink and underline", false},
      {ColorMode::Mono, 0x70, "reverse (the highlight bar)", false},
      {ColorMode::Mono, 0xF0, "reverse and blink", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Blanks in the attribute around a word in grey: whole rows of them,
    // and runs that end before the row does.
    Screen s;
    for (Cell& cell : s.cells) cell = {' ', c.attr};
    for (int row = 0; row < kRows; ++row) s.at(row, 40) = {'x', 0x07};
    s.cursorVisible = false;
    Renderer r(CapsFor(c.mode, true));
    const std::string frame = r.Frame(s);
    Emulator emu;
    emu.Play(frame);
    ExpectScreen(emu, c.mode, s);
    const std::size_t spaces = static_cast<std::size_t>(std::count(frame.begin(), frame.end(), ' '));
    if (c.erased) {
      EXPECT_LT(frame.size(), static_cast<std::size_t>(kRows * 24)) << "erased, not written";
    } else {
      EXPECT_GE(spaces, static_cast<std::size_t>(kRows * (kColumns - 1) - 1)) << "every blank written";
    }
    for (const Pen& pen : PensAtErases(frame)) EXPECT_FALSE(pen.underline || pen.reverse) << "an erase under " << c.what;
  }
}

// The monochrome menu (NO_COLOR): a reverse bar over blanks, moved from
// row to row; no frame erases under reverse or underline, and the bar's
// blanks are written.
TEST(RenderBytes, AMonochromeHighlightBarKeepsItsReverse) {
  for (ColorMode mode : {ColorMode::Mono, ColorMode::Ansi8, ColorMode::Ansi16}) {
    SCOPED_TRACE(::testing::PrintToString(mode));
    Renderer r(CapsFor(mode, true));
    Emulator emu;
    for (int bar = 5; bar < 9; ++bar) {
      Screen s;
      for (Cell& cell : s.cells) cell = {' ', 0x17};
      for (int row = 5; row < 9; ++row) {
        for (int column = 20; column < 50; ++column) s.at(row, column) = {' ', row == bar ? std::uint8_t{0x70} : std::uint8_t{0x1F}};
        s.at(row, 22) = {static_cast<std::uint8_t>('A' + row), row == bar ? std::uint8_t{0x70} : std::uint8_t{0x1F}};
      }
      s.cursorVisible = false;
      const std::string frame = r.Frame(s);
      emu.Play(frame);
      ExpectScreen(emu, mode, s);
      for (const Pen& pen : PensAtErases(frame)) EXPECT_FALSE(pen.underline || pen.reverse) << "bar on row " << bar;
    }
  }
}

// A full repaint on an 8-colour terminal of a screen of bright (bold)
// blanks costs about what one of plain blanks does.
TEST(RenderBytes, BoldBlanksCostNoMoreThanPlainOnes) {
  const auto repaint = [](std::uint8_t blanks) {
    Screen s;
    for (Cell& cell : s.cells) cell = {' ', blanks};
    for (int row = 0; row < kRows; ++row) {
      for (int i = 0; i < 5; ++i) s.at(row, 10 + 12 * i) = {'w', 0x4E};
    }
    s.cursorVisible = false;
    return Renderer(CapsFor(ColorMode::Ansi8, true)).Frame(s).size();
  };
  EXPECT_LE(repaint(0x1F), repaint(0x17) + 4);
}

TEST(Render, CursorPlaceVisibilityAndShape) {
  Renderer r(CapsFor(ColorMode::Ansi16));
  Emulator emu;
  Screen s = Patterned();
  s.cursorVisible = true;
  s.cursorRow = 7;
  s.cursorColumn = 33;
  s.cursorShape = CursorShape::Underline;
  emu.Play(r.Frame(s));
  EXPECT_TRUE(emu.cursorVisible);
  EXPECT_EQ(emu.Cursor().row, 7);
  EXPECT_EQ(emu.Cursor().col, 33);
  EXPECT_EQ(emu.cursorShape, VTERM_PROP_CURSORSHAPE_UNDERLINE);
  s.cursorShape = CursorShape::HalfBlock;
  s.cursorColumn = 34;
  emu.Play(r.Frame(s));
  EXPECT_EQ(emu.cursorShape, VTERM_PROP_CURSORSHAPE_BLOCK);
  EXPECT_EQ(emu.Cursor().col, 34);
  s.cursorVisible = false;
  emu.Play(r.Frame(s));
  EXPECT_FALSE(emu.cursorVisible);
  // Cells written after the cursor was placed still land where they belong.
  s.at(0, 0) = {'Z', 0x07};
  s.at(24, 79) = {'Q', 0x07};
  emu.Play(r.Frame(s));
  ExpectCell(emu, ColorMode::Ansi16, 0, 0, {'Z', 0x07});
  ExpectCell(emu, ColorMode::Ansi16, 24, 79, {'Q', 0x07});
}

TEST(Render, CursorMovesLandRightFromEveryDirection) {
  // Single cells scattered over the screen, one frame each, so every kind
  // of relative move is taken; the emulator must agree on each.
  Renderer r(CapsFor(ColorMode::Ansi16));
  Emulator emu;
  Screen s;
  for (Cell& c : s.cells) c = {' ', 0x07};
  s.cursorVisible = false;
  emu.Play(r.Frame(s));
  const int places[][2] = {{0, 5}, {0, 7}, {0, 2}, {1, 2}, {3, 0}, {2, 60}, {2, 58}, {10, 79}, {11, 0},
                           {11, 1}, {24, 40}, {5, 40}, {5, 41}, {6, 39}, {5, 40}, {4, 70}, {3, 60},
                           {24, 79}, {0, 0}, {23, 78}};
  char mark = 'a';
  for (const auto& p : places) {
    s.at(p[0], p[1]) = {static_cast<std::uint8_t>(mark), 0x07};
    s.at(p[0], (p[1] + 1) % kColumns).ch = static_cast<std::uint8_t>(mark + 1);  // two cells a frame
    emu.Play(r.Frame(s));
    mark = static_cast<char>(mark == 'y' ? 'a' : mark + 1);
  }
  ExpectScreen(emu, ColorMode::Ansi16, s);
  EXPECT_EQ(emu.scrolledOut, 0);
}

TEST(Render, BellsSound) {
  Renderer r(CapsFor(ColorMode::Ansi16));
  Emulator emu;
  Screen s;
  s.pendingBells = 2;
  emu.Play(r.Frame(s));
  EXPECT_EQ(emu.bells, 2);
}

TEST(Render, ControlBytesNeverReachTheTerminal) {
  for (ColorMode mode : {ColorMode::TrueColor, ColorMode::Mono}) {
    Renderer r(CapsFor(mode));
    Screen s;
    for (int i = 0; i < kRows * kColumns; ++i) s.cells[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i % 32 == 0 ? 27 : i), 0x07};
    ExpectNoRawControls(r.Frame(s));
  }
}

TEST(Render, LineDrawingFallbackOutsideUtf8) {
  // xterm's line-drawing set: ESC ( 0 in, ESC ( B out.
  TerminalCaps caps = CapsFor(ColorMode::Ansi16);
  caps.glyphs = FallbackGlyphs("``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", false);
  caps.enterLineDrawing = "\x1b(0";
  caps.exitLineDrawing = "\x1b(B";
  Renderer r(caps);
  Emulator emu;
  Screen s;
  const struct {
    std::uint8_t byte;
    char32_t shown;
  } cases[] = {
      {218, U'┌'}, {201, U'┌'}, {196, U'─'}, {205, U'─'}, {179, U'│'}, {217, U'┘'}, {197, U'┼'},
      {176, U'▒'}, {'A', U'A'}, {130, U'?'}, {0, U' '},  {255, U' '}, {'q', U'q'},
  };
  int column = 0;
  for (const auto& c : cases) s.at(0, column++) = {c.byte, 0x07};
  const std::string frame = r.Frame(s);
  ExpectNoRawControls(frame);
  emu.Play(frame);
  column = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<std::uint32_t>(emu.GlyphAt(0, column)), static_cast<std::uint32_t>(c.shown))
        << "byte " << int(c.byte);
    ++column;
  }
  // Without a line-drawing set: ASCII.
  const GlyphTable ascii = FallbackGlyphs("", false);
  EXPECT_EQ(ascii[218].bytes, "+");
  EXPECT_EQ(ascii[196].bytes, "-");
  EXPECT_EQ(ascii[186].bytes, "|");
  EXPECT_FALSE(ascii[218].lineDrawing);
  // Latin-1 keeps its letters.
  EXPECT_EQ(FallbackGlyphs("", true)[130].bytes, "\xE9");
}

}  // namespace
}  // namespace terminal
