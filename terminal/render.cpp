#include "terminal/render.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "terminal/cp437.h"

namespace platform {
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
  for (Shown& s : shown_) s.known = false;
  cursorRow_.reset();
  cursorColumn_.reset();
  rendition_.reset();
  lineDrawing_ = false;
}

void Renderer::FullRepaint() {
  ForgetCells();
  cursorVisible_.reset();
  cursorShape_.reset();
}

bool Renderer::Visible(int row, int column) const {
  return row >= 0 && column >= 0 && row < std::min(rows_, kRows) && column < std::min(columns_, kColumns);
}

std::uint8_t Renderer::ShownAttribute(const Screen& screen, int row, int column) {
  const std::uint8_t attr = screen.at(row, column).attr;
  if (!(screen.pointerShown && screen.pointerRow == row && screen.pointerColumn == column)) return attr;
  // The text-mode mouse pointer: foreground and background swapped.
  const int fg = attr & 0x0F, bg = attr >> 4 & 0x07;
  return static_cast<std::uint8_t>((attr & 0x80) | (fg & 0x07) << 4 | bg);
}

Renderer::Rendition Renderer::RenditionOf(std::uint8_t attr) const {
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

void Renderer::ChangeRendition(const Rendition& wanted, std::string& out) {
  if (rendition_ && *rendition_ == wanted) return;
  std::string full = kCsi + SgrParameters(wanted) + 'm';
  if (rendition_) {
    // Only what changed, where that is shorter than starting from the reset.
    const Rendition& now = *rendition_;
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
    if (incremental.size() < full.size()) full = std::move(incremental);
  }
  out += full;
  rendition_ = wanted;
}

void Renderer::MoveCursor(int row, int column, std::string& out) {
  if (cursorRow_ == row && cursorColumn_ == column) return;
  std::string best = caps_.moveTo(row, column);
  if (cursorRow_ && cursorColumn_) {
    // Relative moves: rows first (LF keeps the column in raw mode), then
    // the column from where it stands or from the line start.
    const int dr = row - *cursorRow_;
    std::string vertical;
    if (dr > 0) {
      std::string lines(static_cast<std::size_t>(dr), '\n');
      std::string down = Steps(dr, 'B');
      vertical = lines.size() <= down.size() ? lines : down;
    } else if (dr < 0) {
      vertical = Steps(-dr, 'A');
    }
    auto horizontal = [&](int from) -> std::string {
      const int dc = column - from;
      if (dc > 0) return Steps(dc, 'C');
      if (dc < 0) return -dc <= 3 ? std::string(static_cast<std::size_t>(-dc), '\b') : Steps(-dc, 'D');
      return {};
    };
    for (std::string candidate : {vertical + horizontal(*cursorColumn_), vertical + '\r' + horizontal(0)}) {
      if (candidate.size() < best.size()) best = std::move(candidate);
    }
  }
  out += best;
  cursorRow_ = row;
  cursorColumn_ = column;
}

void Renderer::PutCell(int row, int column, std::uint8_t ch, std::uint8_t attr, std::string& out) {
  MoveCursor(row, column, out);
  ChangeRendition(RenditionOf(attr), out);
  const Glyph& glyph = caps_.colors == ColorMode::Mono && MonoInvisible(attr) ? caps_.glyphs[' '] : caps_.glyphs[ch];
  if (glyph.lineDrawing != lineDrawing_) {
    out += glyph.lineDrawing ? caps_.enterLineDrawing : caps_.exitLineDrawing;
    lineDrawing_ = glyph.lineDrawing;
  }
  out += glyph.bytes;
  shown_[static_cast<std::size_t>(row * kColumns + column)] = {true, ch, attr};
  // At the terminal's last column the cursor waits to wrap; where it then
  // stands differs between terminals, so the next move is absolute.
  if (column + 1 >= columns_) {
    cursorRow_.reset();
    cursorColumn_.reset();
  } else {
    cursorColumn_ = column + 1;
  }
}

std::string Renderer::Frame(const Screen& screen) {
  std::string out;
  if (!written_) written_ = screen.cells != start_;
  if (written_) {
    const int rows = std::min(rows_, kRows), columns = std::min(columns_, kColumns);
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        const std::uint8_t ch = screen.at(row, column).ch;
        const std::uint8_t attr = ShownAttribute(screen, row, column);
        const Shown& shown = shown_[static_cast<std::size_t>(row * kColumns + column)];
        if (shown.known && shown.ch == ch && shown.attr == attr) continue;
        // Writing the terminal's bottom right cell would scroll it.
        if (!caps_.lastCellSafe && row == rows_ - 1 && column == columns_ - 1) continue;
        PutCell(row, column, ch, attr, out);
      }
    }
    if (lineDrawing_) {
      out += caps_.exitLineDrawing;
      lineDrawing_ = false;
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

}  // namespace platform
