// The renderer: turns the screen into the bytes that make the terminal show
// it. It keeps a model of what the terminal shows (each cell's glyph and
// attribute, the cursor, the colour in force) and sends only differences,
// choosing the cheapest cursor move; on a terminal that erases with the
// colour in force it erases runs of blanks instead of writing them. It only
// builds bytes; the terminal layer writes each frame with one write.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "terminal/screen.h"

namespace terminal {

// How the terminal shows the 16 PC colours.
enum class ColorMode : std::uint8_t {
  TrueColor,  // 24-bit: the CGA colours themselves
  Ansi16,     // SGR 30-37/90-97 and 40-47/100-107
  Ansi8,      // SGR 30-37/40-47, bright foregrounds as bold
  Mono,       // no colours: normal, bold, underline, reverse
};

// The bytes that show one screen byte; `lineDrawing` ones are characters
// of the terminal's line-drawing set, sent between its enter and exit
// strings.
struct Glyph {
  std::string bytes;
  bool lineDrawing = false;
};
using GlyphTable = std::array<Glyph, 256>;

// Every byte as its code page 437 glyph in UTF-8.
GlyphTable Utf8Glyphs();

// For a terminal that is not set up for UTF-8: ASCII as itself, box and
// block glyphs from the terminal's line-drawing set where `acsc` (terminfo's
// pairs of line-drawing name and terminal character) offers them, the rest
// as the nearest ASCII. With `latin1`, the glyphs Latin-1 holds as bytes.
GlyphTable FallbackGlyphs(std::string_view acsc, bool latin1);

// What the renderer needs to know of the terminal.
struct TerminalCaps {
  ColorMode colors = ColorMode::Ansi16;
  GlyphTable glyphs = Utf8Glyphs();
  std::string enterLineDrawing;  // smacs
  std::string exitLineDrawing;   // rmacs
  // Cursor to row, column (0-based); CSI r;c H unless terminfo says else.
  std::function<std::string(int row, int column)> moveTo;
  std::string hideCursor = "\x1b[?25l";
  std::string showCursor = "\x1b[?25h";
  // Cursor shapes (DECSCUSR); empty where the terminal has none.
  std::string underlineCursor = "\x1b[4 q";
  std::string blockCursor = "\x1b[2 q";
  std::string startCursor = "\x1b[0 q";
  std::string bell = "\a";
  // The bottom right cell may be written without scrolling (auto-margins
  // off, or the terminal waits before it wraps).
  bool lastCellSafe = true;
  // The terminal erases with the background in force (terminfo's bce):
  // blank runs may then be erased rather than written, with these strings
  // (erase to the screen end, to the line end, `count` cells); empty where
  // it lacks one.
  bool backColorErase = false;
  std::string eraseToScreenEnd = "\x1b[J";
  std::string eraseToLineEnd = "\x1b[K";
  std::function<std::string(int count)> eraseCells;  // CSI n X unless terminfo says else
};

class Renderer {
 public:
  explicit Renderer(TerminalCaps caps);

  // The screen as it was when the program started: until a cell differs from
  // it, the program has written nothing and no cell is sent, so the terminal
  // keeps what it showed before. Defaults to a fresh Screen.
  void SetStartScreen(const Screen& start);

  // The terminal's real size; cells beyond it are not sent. A new size
  // repaints every cell (the terminal may have moved or cut them).
  void SetTerminalSize(int rows, int columns);

  // The bytes that bring the terminal from the model to `screen`, and the
  // model updated to match. Cells first, bells, then the hardware cursor.
  std::string Frame(const Screen& screen);

  // Forget what the terminal shows: the next frame sends every cell the
  // program has written, the colour, the cursor and its shape again.
  void FullRepaint();

 private:
  struct Shown {
    bool known = false;
    std::uint8_t ch = 0, attr = 0;
  };
  // The terminal's graphic rendition, as SGR sets it.
  struct Rendition {
    int fg = -1, bg = -1;  // colour numbers of the mode; -1 terminal default
    bool bold = false, underline = false, blink = false, reverse = false;
    friend bool operator==(const Rendition&, const Rendition&) = default;
  };

  void ForgetCells();
  Rendition ComputeRendition(std::uint8_t attr) const;
  std::string SgrParameters(const Rendition& r) const;
  void ChangeRendition(std::uint8_t attr, std::string& out);
  std::string ShortestSgr(const Rendition& now, const Rendition& wanted, const std::string& full) const;
  void MoveCursor(int row, int column, std::string& out);
  // The rows to be sent whole, and the commonest blank among them.
  struct Background {
    std::array<bool, kRows> whole{};
    std::uint8_t attr = 0;
    int blanks = 0;  // cells of that blank
    int cells = 0;   // cells of those rows
  };
  Background FindBackground(const Screen& screen) const;
  std::string PaintCells(const Screen& screen, const Background* background);
  void EraseBackground(const Screen& screen, const Background& background, std::string& out);
  int WriteThroughGap(const Screen& screen, int row, int column, std::string& out);
  bool WholeRow(const Screen& screen, int row) const;
  void PutCell(int row, int column, std::uint8_t ch, std::uint8_t attr, std::string& out);
  int PaintBlankRun(const Screen& screen, int row, int column, std::string& out);
  const std::string& EraseCells(int count);
  std::uint8_t ShownChar(std::uint8_t ch, std::uint8_t attr) const;
  const Glyph& GlyphOf(std::uint8_t ch, std::uint8_t attr) const;
  bool Erasable(const Screen& screen, int row, int column) const;
  bool NeedsSending(const Screen& screen, int row, int column) const;
  bool Visible(int row, int column) const;
  bool WriteWouldScroll(int row, int column) const;
  static std::uint8_t ShownAttribute(const Screen& screen, int row, int column);

  // What the terminal shows of the cells, and the state painting them
  // changes; nullopt where unknown.
  struct CellModel {
    std::array<Shown, kColumns * kRows> cells{};
    std::optional<int> row, column;  // the cursor
    std::optional<Rendition> rendition;
    std::uint8_t attr = 0;  // an attribute of that rendition
    bool lineDrawing = false;
  };

  TerminalCaps caps_;
  // By attribute: its rendition, and whether a blank in it shows as an
  // erased cell (no underline, no reverse); by screen byte: whether its
  // glyph is a plain blank.
  std::array<Rendition, 256> renditions_{};
  std::array<bool, 256> erasableRendition_{}, blankGlyph_{};
  // Absolute moves and erases of n cells, made as first needed.
  std::array<std::string, kColumns * kRows> moves_{};
  std::array<std::optional<std::string>, kColumns + 1> erases_{};
  // SGR strings: an attribute's whole rendition, and the shortest change
  // from one attribute's to another's, made as first needed.
  std::array<std::string, 256> fullSgr_{};
  std::unordered_map<std::uint16_t, std::string> sgrChanges_;
  std::array<Cell, kColumns * kRows> start_{};
  bool written_ = false;  // the program has written to the screen
  int rows_ = kRows, columns_ = kColumns;
  CellModel now_;

  // Terminal state; nullopt where unknown.
  std::optional<bool> cursorVisible_;
  std::optional<CursorShape> cursorShape_;
};

}  // namespace terminal
