// Rendering the screen as the differences from the terminal's model.
#include "terminal/render.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "terminal/cp437.h"

namespace terminal {
namespace {

constexpr char kCsi[] = "\x1b[";

// The CGA palette, as 0xRRGGBB; brown is dark yellow with half the green.
constexpr std::uint32_t kCgaColors[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// PC colour bits are blue 1, green 2, red 4; ANSI's are red 1, green 2, blue 4.
int AnsiOf(int pcColor) { return (pcColor & 2) | (pcColor & 1) << 2 | (pcColor & 4) >> 2; }

std::string Number(int n) { return std::to_string(n); }

// Cursor moves of `count` steps: CSI n X, with n left out when it is 1.
std::string Steps(int count, char final) {
  std::string s = kCsi;
  if (count != 1) s += Number(count);
  s += final;
  return s;
}

std::string DefaultMoveTo(int row, int column) {
  return kCsi + Number(row + 1) + ';' + Number(column + 1) + 'H';
}

std::string DefaultEraseCells(int count) { return Steps(count, 'X'); }

// Monochrome display: blanks that an adapter shows as nothing at all.
bool MonoInvisible(std::uint8_t attr) { return (attr & 0x77) == 0x00; }

}  // namespace

GlyphTable Utf8Glyphs() {
  GlyphTable table;
  for (int byte = 0; byte < 256; ++byte) {
    AppendUtf8(Cp437ToUnicode(static_cast<std::uint8_t>(byte)), table[static_cast<std::size_t>(byte)].bytes);
  }
  return table;
}

GlyphTable FallbackGlyphs(std::string_view acsc, bool latin1) {
  // Line-drawing name (the VT100 character of terminfo's acsc) and the ASCII
  // to use where the terminal has no such character.
  struct Fallback {
    std::uint8_t byte;
    char lineDrawing;
    char ascii;
  };
  static constexpr Fallback kFallbacks[] = {
      {176, 'a', '#'}, {177, 'a', '#'}, {178, 'a', '#'}, {219, '0', '#'}, {220, '0', '_'},
      {221, '0', '#'}, {222, '0', '#'}, {223, '0', '"'}, {254, '0', '#'},
      {179, 'x', '|'}, {186, 'x', '|'},
      {196, 'q', '-'}, {205, 'q', '='},
      {218, 'l', '+'}, {201, 'l', '+'}, {213, 'l', '+'}, {214, 'l', '+'},
      {191, 'k', '+'}, {187, 'k', '+'}, {184, 'k', '+'}, {183, 'k', '+'},
      {192, 'm', '+'}, {200, 'm', '+'}, {212, 'm', '+'}, {211, 'm', '+'},
      {217, 'j', '+'}, {188, 'j', '+'}, {190, 'j', '+'}, {189, 'j', '+'},
      {195, 't', '+'}, {204, 't', '+'}, {198, 't', '+'}, {199, 't', '+'},
      {180, 'u', '+'}, {185, 'u', '+'}, {181, 'u', '+'}, {182, 'u', '+'},
      {193, 'v', '+'}, {202, 'v', '+'}, {207, 'v', '+'}, {208, 'v', '+'},
      {194, 'w', '+'}, {203, 'w', '+'}, {209, 'w', '+'}, {210, 'w', '+'},
      {197, 'n', '+'}, {206, 'n', '+'}, {215, 'n', '+'}, {216, 'n', '+'},
      {4, '`', '*'},   {248, 'f', 'o'}, {241, 'g', '+'}, {7, '~', 'o'},   {249, '~', '.'},
      {250, '~', '.'}, {27, ',', '<'},  {26, '+', '>'},  {25, '.', 'v'},  {24, '-', '^'},
      {243, 'y', '<'}, {242, 'z', '>'}, {227, '{', 'p'}, {156, '}', 'L'},
      {17, ',', '<'},  {16, '+', '>'},  {31, '.', 'v'},  {30, '-', '^'},
  };
  auto terminalChar = [&](char name) -> std::optional<char> {
    for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
      if (acsc[i] == name) return acsc[i + 1];
    }
    return std::nullopt;
  };

  GlyphTable table;
  for (int byte = 0; byte < 256; ++byte) {
    Glyph& glyph = table[static_cast<std::size_t>(byte)];
    const char32_t cp = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
    if (cp >= 0x20 && cp < 0x7F) {
      glyph.bytes = std::string(1, static_cast<char>(cp));
    } else if (latin1 && cp >= 0xA0 && cp <= 0xFF) {
      glyph.bytes = std::string(1, static_cast<char>(cp));
    } else {
      glyph.bytes = "?";
    }
  }
  for (const Fallback& f : kFallbacks) {
    Glyph& glyph = table[f.byte];
    if (latin1 && glyph.bytes != "?") continue;  // Latin-1 has it (the pound sign, the degree)
    if (auto c = terminalChar(f.lineDrawing)) {
      glyph = {std::string(1, *c), true};
    } else {
      glyph = {std::string(1, f.ascii), false};
    }
  }
  table[0].bytes = table[255].bytes = " ";
  table[255].lineDrawing = false;
  return table;
}

Renderer::Renderer(TerminalCaps caps) : caps_(std::move(caps)) {
  if (!caps_.moveTo) caps_.moveTo = DefaultMoveTo;
  if (!caps_.eraseCells) caps_.eraseCells = DefaultEraseCells;
  for (int i = 0; i < 256; ++i) {
    const auto byte = static_cast<std::size_t>(i);
    const Rendition r = renditions_[byte] = ComputeRendition(static_cast<std::uint8_t>(i));
    // Bold and blink change only how a glyph is drawn, which a blank has
    // none of; underline and reverse show on a blank.
    erasableRendition_[byte] = !r.underline && !r.reverse;
    blankGlyph_[byte] = !caps_.glyphs[byte].lineDrawing && caps_.glyphs[byte].bytes == " ";
  }
  start_ = Screen{}.cells;
  // The terminal shows its own cursor, in its own shape, until we change it.
  cursorVisible_ = true;
  cursorShape_ = CursorShape::Start;
}

void Renderer::SetStartScreen(const Screen& start) {
  start_ = start.cells;
  written_ = false;
}

void Renderer::SetTerminalSize(int rows, int columns) {
  rows_ = std::max(rows, 1);
  columns_ = std::max(columns, 1);
  ForgetCells();
}

void Renderer::ForgetCells() {
  for (Shown& s : now_.cells) s.known = false;
  now_.row.reset();
  now_.column.reset();
  now_.rendition.reset();
  now_.lineDrawing = false;
}

void Renderer::FullRepaint() {
  ForgetCells();
  cursorVisible_.reset();
  cursorShape_.reset();
}

bool Renderer::Visible(int row, int column) const {
  return row >= 0 && column >= 0 && row < std::min(rows_, kRows) && column < std::min(columns_, kColumns);
}

// Writing the terminal's bottom right cell would scroll it, where it
// wraps at once.
bool Renderer::WriteWouldScroll(int row, int column) const {
  return !caps_.lastCellSafe && row == rows_ - 1 && column == columns_ - 1;
}

std::uint8_t Renderer::ShownAttribute(const Screen& screen, int row, int column) {
  const std::uint8_t attr = screen.at(row, column).attr;
  if (!(screen.pointerShown && screen.pointerRow == row && screen.pointerColumn == column)) return attr;
  // The text-mode mouse pointer: foreground and background swapped.
  const int fg = attr & 0x0F, bg = attr >> 4 & 0x07;
  return static_cast<std::uint8_t>((attr & 0x80) | (fg & 0x07) << 4 | bg);
}

Renderer::Rendition Renderer::ComputeRendition(std::uint8_t attr) const {
  Rendition r;
  const int fg = attr & 0x0F, bg = attr >> 4 & 0x07;
  r.blink = (attr & 0x80) != 0;
  switch (caps_.colors) {
    case ColorMode::TrueColor:
    case ColorMode::Ansi16:
      r.fg = fg;
      r.bg = bg;
      break;
    case ColorMode::Ansi8:
      r.fg = fg & 0x07;
      r.bg = bg;
      r.bold = fg >= 8;
      break;
    case ColorMode::Mono:
      // As a monochrome adapter shows attributes: black on grey is reverse,
      // blue underlined, bright bold, black on black nothing.
      if (MonoInvisible(attr)) return Rendition{};
      r.bold = (fg & 0x08) != 0;
      if (bg == 7 && (fg & 0x07) == 0) {
        r.reverse = true;
      } else if ((fg & 0x07) == 1) {
        r.underline = true;
      }
      break;
  }
  return r;
}

std::string Renderer::SgrParameters(const Rendition& r) const {
  std::string p = "0";
  if (r.bold) p += ";1";
  if (r.underline) p += ";4";
  if (r.blink) p += ";5";
  if (r.reverse) p += ";7";
  auto color = [&](int pc, bool background) {
    if (pc < 0) return;
    if (caps_.colors == ColorMode::TrueColor) {
      const std::uint32_t rgb = kCgaColors[pc];
      p += background ? ";48;2;" : ";38;2;";
      p += Number(static_cast<int>(rgb >> 16)) + ';' + Number(static_cast<int>(rgb >> 8 & 0xFF)) + ';' +
           Number(static_cast<int>(rgb & 0xFF));
    } else {
      const int base = background ? (pc >= 8 ? 100 : 40) : (pc >= 8 ? 90 : 30);
      p += ';' + Number(base + AnsiOf(pc & 7));
    }
  };
  color(r.fg, false);
  color(r.bg, true);
  return p;
}

void Renderer::ChangeRendition(std::uint8_t attr, std::string& out) {
  if (now_.rendition && now_.attr == attr) return;
  const Rendition& wanted = renditions_[attr];
  if (now_.rendition && *now_.rendition == wanted) return;
  std::string& full = fullSgr_[attr];
  if (full.empty()) full = kCsi + SgrParameters(wanted) + 'm';
  if (!now_.rendition) {
    out += full;
  } else {
    std::string& change = sgrChanges_[static_cast<std::uint16_t>(now_.attr << 8 | attr)];
    if (change.empty()) change = ShortestSgr(*now_.rendition, wanted, full);
    out += change;
  }
  now_.rendition = wanted;
  now_.attr = attr;
}

// Only what changed, where that is shorter than starting from the reset.
std::string Renderer::ShortestSgr(const Rendition& now, const Rendition& wanted, const std::string& full) const {
  std::string p;
  auto add = [&](const std::string& s) { p += (p.empty() ? "" : ";") + s; };
  auto flag = [&](bool was, bool is, const char* on, const char* off) {
    if (was != is) add(is ? on : off);
  };
  flag(now.bold, wanted.bold, "1", "22");
  flag(now.underline, wanted.underline, "4", "24");
  flag(now.blink, wanted.blink, "5", "25");
  flag(now.reverse, wanted.reverse, "7", "27");
  auto color = [&](int was, int is, bool background) {
    if (was == is) return;
    if (is < 0) {
      add(background ? "49" : "39");
      return;
    }
    Rendition only;
    (background ? only.bg : only.fg) = is;
    add(SgrParameters(only).substr(2));  // without the leading "0;"
  };
  color(now.fg, wanted.fg, false);
  color(now.bg, wanted.bg, true);
  std::string incremental = kCsi + p + 'm';
  return incremental.size() < full.size() ? incremental : full;
}

void Renderer::MoveCursor(int row, int column, std::string& out) {
  if (now_.row == row && now_.column == column) return;
  std::string& absolute = moves_[static_cast<std::size_t>(row * kColumns + column)];
  if (absolute.empty()) absolute = caps_.moveTo(row, column);
  const std::optional<int> fromRow = now_.row, fromColumn = now_.column;
  now_.row = row;
  now_.column = column;
  if (!fromRow || !fromColumn) {
    out += absolute;
    return;
  }
  // Relative moves: rows first (LF keeps the column in raw mode), then the
  // column from where it stands or from the line start. Each is measured
  // before the shortest is written.
  auto stepsSize = [](int n) -> std::size_t { return n == 1 ? 3 : 3 + Number(n).size(); };
  const int dr = row - *fromRow;
  const bool lineFeeds = dr > 0 && static_cast<std::size_t>(dr) <= stepsSize(dr);
  const std::size_t vertical = dr == 0 ? 0 : lineFeeds ? static_cast<std::size_t>(dr) : stepsSize(dr > 0 ? dr : -dr);
  auto horizontalSize = [&](int from) -> std::size_t {
    const int dc = column - from;
    if (dc > 0) return stepsSize(dc);
    if (dc < 0) return -dc <= 3 ? static_cast<std::size_t>(-dc) : stepsSize(-dc);
    return 0;
  };
  const std::size_t fromHere = vertical + horizontalSize(*fromColumn), fromStart = vertical + 1 + horizontalSize(0);
  if (std::min(fromHere, fromStart) >= absolute.size()) {
    out += absolute;
    return;
  }
  if (dr > 0) {
    if (lineFeeds) {
      out.append(static_cast<std::size_t>(dr), '\n');
    } else {
      out += Steps(dr, 'B');
    }
  } else if (dr < 0) {
    out += Steps(-dr, 'A');
  }
  const int from = fromHere <= fromStart ? *fromColumn : 0;
  if (from == 0 && fromHere > fromStart) out += '\r';
  const int dc = column - from;
  if (dc > 0) {
    out += Steps(dc, 'C');
  } else if (dc < 0) {
    if (-dc <= 3) {
      out.append(static_cast<std::size_t>(-dc), '\b');
    } else {
      out += Steps(-dc, 'D');
    }
  }
}

const std::string& Renderer::EraseCells(int count) {
  std::optional<std::string>& erase = erases_[static_cast<std::size_t>(count)];
  if (!erase) erase = caps_.eraseCells(count);
  return *erase;
}

// The character a cell shows: a blank where a monochrome display shows
// the attribute as nothing.
std::uint8_t Renderer::ShownChar(std::uint8_t ch, std::uint8_t attr) const {
  return caps_.colors == ColorMode::Mono && MonoInvisible(attr) ? std::uint8_t{' '} : ch;
}

const Glyph& Renderer::GlyphOf(std::uint8_t ch, std::uint8_t attr) const { return caps_.glyphs[ShownChar(ch, attr)]; }

void Renderer::PutCell(int row, int column, std::uint8_t ch, std::uint8_t attr, std::string& out) {
  MoveCursor(row, column, out);
  ChangeRendition(attr, out);
  const Glyph& glyph = GlyphOf(ch, attr);
  if (glyph.lineDrawing != now_.lineDrawing) {
    out += glyph.lineDrawing ? caps_.enterLineDrawing : caps_.exitLineDrawing;
    now_.lineDrawing = glyph.lineDrawing;
  }
  out += glyph.bytes;
  now_.cells[static_cast<std::size_t>(row * kColumns + column)] = {true, ch, attr};
  // At the terminal's last column the cursor waits to wrap; where it then
  // stands differs between terminals, so the next move is absolute.
  if (column + 1 >= columns_) {
    now_.row.reset();
    now_.column.reset();
  } else {
    now_.column = column + 1;
  }
}

bool Renderer::NeedsSending(const Screen& screen, int row, int column) const {
  const Shown& shown = now_.cells[static_cast<std::size_t>(row * kColumns + column)];
  return !(shown.known && shown.ch == screen.at(row, column).ch && shown.attr == ShownAttribute(screen, row, column));
}

// A cell an erase shows exactly as writing it would: a plain blank with
// neither underline nor reverse (an erased cell takes the colours in force
// and nothing else; bold and blink do not show on a blank).
bool Renderer::Erasable(const Screen& screen, int row, int column) const {
  const std::uint8_t attr = ShownAttribute(screen, row, column);
  return blankGlyph_[ShownChar(screen.at(row, column).ch, attr)] && erasableRendition_[attr];
}

// Sends the run of blanks in one colour that starts at a cell to send, the
// cheapest way: erased to the line end, erased cell by cell, or written.
// Returns the column after the run.
int Renderer::PaintBlankRun(const Screen& screen, int row, int column, std::string& out) {
  const int rowEnd = std::min(columns_, kColumns);
  const std::uint8_t attr = ShownAttribute(screen, row, column);
  int end = column + 1, lastToSend = column;
  while (end < rowEnd && ShownAttribute(screen, row, end) == attr && Erasable(screen, row, end)) {
    if (NeedsSending(screen, row, end)) lastToSend = end;
    ++end;
  }
  const int span = lastToSend - column + 1;
  bool moreOnRow = false;
  for (int c = end; c < rowEnd && !moreOnRow; ++c) moreOnRow = NeedsSending(screen, row, c);

  // Erasing leaves the cursor where it was; writing moves it past the run.
  // Erasing to the line end reaches past our columns on a wider terminal.
  const bool toLineEnd = end == rowEnd && columns_ <= kColumns && !caps_.eraseToLineEnd.empty();
  const std::string& cells = EraseCells(span);
  const std::size_t cellsCost = cells.empty() ? SIZE_MAX : cells.size() + (moreOnRow ? Steps(span, 'C').size() : 0);
  const std::size_t lineCost = toLineEnd ? caps_.eraseToLineEnd.size() : SIZE_MAX;
  // Writing cannot reach the terminal's bottom right cell where that would
  // scroll; an erase can.
  const bool holdsUnsafeCell = WriteWouldScroll(row, lastToSend);
  const std::size_t eraseCost = std::min(cellsCost, lineCost);
  if (eraseCost == SIZE_MAX || (!holdsUnsafeCell && eraseCost >= static_cast<std::size_t>(span))) {
    for (int c = column; c <= lastToSend; ++c) {
      if (!WriteWouldScroll(row, c) && NeedsSending(screen, row, c)) PutCell(row, c, screen.at(row, c).ch, attr, out);
    }
    return lastToSend + 1;
  }
  MoveCursor(row, column, out);
  ChangeRendition(attr, out);
  const bool toEnd = lineCost <= cellsCost;
  const int erasedEnd = toEnd ? rowEnd : column + span;
  out += toEnd ? caps_.eraseToLineEnd : cells;
  for (int c = column; c < erasedEnd; ++c) now_.cells[static_cast<std::size_t>(row * kColumns + c)] = {true, screen.at(row, c).ch, attr};
  return erasedEnd;
}

// On a terminal that erases in colour, rows sent whole can first be erased
// in their commonest blank colour, so that only what differs from it is
// painted and that colour is set once. Rows are erased whole only where
// every cell of them is to be sent, so nothing already right is lost.
bool Renderer::WholeRow(const Screen& screen, int row) const {
  for (int column = 0; column < std::min(columns_, kColumns); ++column) {
    if (!NeedsSending(screen, row, column)) return false;
  }
  return true;
}

Renderer::Background Renderer::FindBackground(const Screen& screen) const {
  const int rows = std::min(rows_, kRows), columns = std::min(columns_, kColumns);
  Background bg;
  std::array<int, 256> blanks{};
  for (int row = 0; row < rows; ++row) {
    bg.whole[static_cast<std::size_t>(row)] = WholeRow(screen, row);
    if (!bg.whole[static_cast<std::size_t>(row)]) continue;
    bg.cells += columns;
    for (int column = 0; column < columns; ++column) {
      if (Erasable(screen, row, column)) ++blanks[ShownAttribute(screen, row, column)];
    }
  }
  bg.attr = static_cast<std::uint8_t>(std::max_element(blanks.begin(), blanks.end()) - blanks.begin());
  bg.blanks = blanks[bg.attr];
  return bg;
}

void Renderer::EraseBackground(const Screen& screen, const Background& bg, std::string& out) {
  const int rows = std::min(rows_, kRows), columns = std::min(columns_, kColumns);
  const auto& whole = bg.whole;
  const std::uint8_t commonest = bg.attr;
  if (bg.blanks == 0) return;

  // The terminal's rows and columns beyond ours are not the program's to erase.
  const bool screenEndIsOurs = rows_ <= kRows && columns_ <= kColumns && !caps_.eraseToScreenEnd.empty();
  const bool lineEndIsOurs = columns_ <= kColumns && !caps_.eraseToLineEnd.empty();
  const std::string& cells = EraseCells(columns);
  auto erased = [&](int row) {
    for (int column = 0; column < columns; ++column) {
      const Cell cell = screen.at(row, column);
      const bool same = ShownAttribute(screen, row, column) == commonest && Erasable(screen, row, column);
      now_.cells[static_cast<std::size_t>(row * kColumns + column)] = {true, same ? cell.ch : std::uint8_t{' '}, commonest};
    }
  };
  for (int row = 0; row < rows; ++row) {
    if (!whole[static_cast<std::size_t>(row)]) continue;
    const bool restWhole = std::all_of(whole.begin() + row, whole.begin() + rows, [](bool w) { return w; });
    if (!(screenEndIsOurs && restWhole) && !lineEndIsOurs && cells.empty()) return;
    MoveCursor(row, 0, out);
    ChangeRendition(commonest, out);
    if (screenEndIsOurs && restWhole) {
      out += caps_.eraseToScreenEnd;
      for (int r = row; r < rows; ++r) erased(r);
      return;
    }
    out += lineEndIsOurs ? caps_.eraseToLineEnd : cells;
    erased(row);
  }
}

// A gap of one or two cells that are right already, between the cursor and
// the next cell to send, in the rendition in force: writing it again is
// shorter than stepping over it (CSI n C). Returns the cells written.
int Renderer::WriteThroughGap(const Screen& screen, int row, int column, std::string& out) {
  if (now_.row != row || now_.column != column || !now_.rendition) return 0;
  const int columns = std::min(columns_, kColumns);
  std::size_t bytes = 0;
  for (int end = column; end < column + 2 && end < columns; ++end) {
    const std::uint8_t attr = ShownAttribute(screen, row, end);
    const Glyph& glyph = GlyphOf(screen.at(row, end).ch, attr);
    if (renditions_[attr] != *now_.rendition || glyph.lineDrawing != now_.lineDrawing) return 0;
    bytes += glyph.bytes.size();
    if (end + 1 < columns && NeedsSending(screen, row, end + 1)) {
      const int gap = end + 1 - column;
      if (bytes >= Steps(gap, 'C').size()) return 0;
      for (int c = column; c <= end; ++c) PutCell(row, c, screen.at(row, c).ch, ShownAttribute(screen, row, c), out);
      return gap;
    }
  }
  return 0;
}

// The cells that differ from what the terminal shows.
std::string Renderer::PaintCells(const Screen& screen, const Background* background) {
  std::string out;
  if (background) EraseBackground(screen, *background, out);
  const int rows = std::min(rows_, kRows), columns = std::min(columns_, kColumns);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns;) {
      if (!NeedsSending(screen, row, column)) {
        column += std::max(WriteThroughGap(screen, row, column, out), 1);
      } else if (caps_.backColorErase && Erasable(screen, row, column)) {
        column = PaintBlankRun(screen, row, column, out);
      } else {
        if (!WriteWouldScroll(row, column)) {
          PutCell(row, column, screen.at(row, column).ch, ShownAttribute(screen, row, column), out);
        }
        ++column;
      }
    }
  }
  if (now_.lineDrawing) {
    out += caps_.exitLineDrawing;
    now_.lineDrawing = false;
  }
  return out;
}

std::string Renderer::Frame(const Screen& screen) {
  std::string out;
  if (!written_) written_ = screen.cells != start_;
  if (written_) {
    const Background background = caps_.backColorErase ? FindBackground(screen) : Background{};
    if (background.blanks > 0 && background.blanks * 2 >= background.cells) {
      // Mostly blanks of one colour: erased first.
      out = PaintCells(screen, &background);
    } else if (background.blanks > 0) {
      // The frame both ways, with the rows sent whole erased first and
      // without; the shorter goes.
      const CellModel before = now_;
      out = PaintCells(screen, nullptr);
      const CellModel painted = now_;
      now_ = before;
      std::string erasedFirst = PaintCells(screen, &background);
      if (erasedFirst.size() < out.size()) {
        out = std::move(erasedFirst);
      } else {
        now_ = painted;
      }
    } else {
      out = PaintCells(screen, nullptr);
    }
  }

  for (int i = 0; i < std::min(screen.pendingBells, 16); ++i) out += caps_.bell;

  const bool visible = screen.cursorVisible && Visible(screen.cursorRow, screen.cursorColumn);
  if (visible) {
    // Before the program has written anything the cursor stays where the
    // terminal has it.
    if (written_) MoveCursor(screen.cursorRow, screen.cursorColumn, out);
    if (cursorShape_ != screen.cursorShape) {
      switch (screen.cursorShape) {
        case CursorShape::Start: out += caps_.startCursor; break;
        case CursorShape::Underline: out += caps_.underlineCursor; break;
        case CursorShape::HalfBlock: out += caps_.blockCursor; break;
      }
      cursorShape_ = screen.cursorShape;
    }
    if (cursorVisible_ != true) out += caps_.showCursor;
    cursorVisible_ = true;
  } else {
    if (cursorVisible_ != false) out += caps_.hideCursor;
    cursorVisible_ = false;
  }
  return out;
}

}  // namespace terminal
