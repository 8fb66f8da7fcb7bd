// The console state and its lifecycle, the character rule with its control
// codes, the text window of rows 1 to 24, and the output operations.
#include "console/console.h"

#include <algorithm>
#include <string>
#include <utility>

#include "console/error.h"
#include "console/screen_writer.h"
#include "terminal/screen.h"
#include "terminal/tty.h"

namespace console {

namespace {

constexpr int kWindowBottom = 24;  // last row of the text window
constexpr int kKeyLineRow = 25;
constexpr int kFullRow = terminal::kColumns + 1;  // CursorColumn of a full row

struct Internals {
  // Takes the terminal's cursor into the console, once output depends on
  // where it stands (the start, after a command); null once known.
  void (*pendingCursor)() = nullptr;
  bool scrollOwed = false;  // the start found the cursor on row 25
  long scrolls = 0;
  terminal::CursorShape startShape = terminal::CursorShape::Start;
  bool detached = false;  // apart from the terminal
  OutputSink standardOutput;
  int gathering = 0;      // GatheredOutput objects held
  std::string gathered;   // redirected output not sent yet
};

Internals& Inner() {
  static Internals inner;
  return inner;
}

constexpr std::size_t kGatheredMost = 64 * 1024;

void SendStandardOutput(std::string_view bytes) {
  if (Inner().detached) {
    if (Inner().standardOutput) Inner().standardOutput(bytes);
  } else {
    terminal::tty::WriteStandardOutput(bytes);
  }
}

void SendGathered() {
  if (Inner().gathered.empty()) return;
  const std::string bytes = std::exchange(Inner().gathered, std::string());
  SendStandardOutput(bytes);
}

terminal::Cell Blank() { return {' ', TheConsole().TextAttribute}; }

void FillRow(int row, terminal::Cell cell) {
  auto& screen = terminal::TheScreen();
  for (int column = 0; column < terminal::kColumns; ++column) screen.at(row - 1, column) = cell;
}

// Cursor moves of the control codes 28 to 31: they stay inside the text
// window and never move the cursor off row 25.
void CursorRight() {
  auto& s = TheConsole();
  if (s.CursorColumn < terminal::kColumns) {
    ++s.CursorColumn;
  } else if (s.CursorRow < kWindowBottom) {
    ++s.CursorRow;
    s.CursorColumn = 1;
  }
}

void CursorLeft() {
  auto& s = TheConsole();
  if (s.CursorColumn > 1) {
    --s.CursorColumn;
  } else if (s.CursorRow > 1 && s.CursorRow < kKeyLineRow) {
    --s.CursorRow;
    s.CursorColumn = terminal::kColumns;
  }
}

void CursorUp() {
  auto& s = TheConsole();
  if (s.CursorRow > 1 && s.CursorRow < kKeyLineRow) --s.CursorRow;
}

void CursorDown() {
  auto& s = TheConsole();
  if (s.CursorRow < kWindowBottom) ++s.CursorRow;
}

void ClearCells() {
  for (int row = 1; row <= kWindowBottom; ++row) FillRow(row, Blank());
  if (TheConsole().KeyLineShown) {
    detail::DrawKeyLine();
  } else {
    detail::BlankKeyLine();
  }
  TheConsole().CursorRow = 1;
  TheConsole().CursorColumn = 1;
}

// A byte that DOS writes to the screen as a teletype: at the cursor,
// keeping the cell's colour; CR and LF move the cursor.
void TeletypeByte(std::uint8_t byte) {
  auto& s = TheConsole();
  auto& screen = terminal::TheScreen();
  switch (byte) {
    case 7:  // BEL: the bell
      ++screen.pendingBells;
      return;
    case 8:  // BS: one column left
      s.CursorColumn = std::max(1, std::min(s.CursorColumn, terminal::kColumns) - 1);
      return;
    case 10:  // LF: one row down, scrolling at the bottom
      s.CursorColumn = std::min(s.CursorColumn, terminal::kColumns);
      if (s.CursorRow < kWindowBottom) {
        ++s.CursorRow;
      } else {
        s.CursorRow = kWindowBottom;
        detail::ScrollWindow();
      }
      return;
    case 13:  // CR: column 1
      s.CursorColumn = 1;
      return;
    default: {
      // The hardware cursor stands on column 80 while the row is full.
      const int column = std::min(s.CursorColumn, terminal::kColumns);
      screen.at(s.CursorRow - 1, column - 1).ch = byte;
      s.CursorColumn = column + 1;
      if (s.CursorColumn == kFullRow) {
        s.CursorColumn = 1;
        TeletypeByte(10);
      }
    }
  }
}

}  // namespace

ConsoleState& TheConsole() {
  static ConsoleState state;
  return state;
}

namespace detail {

void TouchScreen() {
  if (void (*adopt)() = std::exchange(Inner().pendingCursor, nullptr)) {
    terminal::tty::LocateCursor();
    adopt();
  }
  if (!Inner().scrollOwed) return;
  Inner().scrollOwed = false;
  ScrollWindow();
}

void ScrollWindow() {
  terminal::TheScreen().ScrollUp(0, 0, kWindowBottom - 1, terminal::kColumns - 1, 1,
                                 TheConsole().TextAttribute);
  ++Inner().scrolls;
}

long ScrollCount() { return Inner().scrolls; }

void ScreenLineEnd() {
  auto& s = TheConsole();
  s.CursorColumn = 1;
  if (s.CursorRow == kKeyLineRow) {
    s.CursorRow = kWindowBottom;
    ScrollWindow();
  } else if (s.CursorRow < kWindowBottom) {
    ++s.CursorRow;
  } else {
    ScrollWindow();
  }
}

void WrapIfFull() {
  if (TheConsole().CursorColumn == kFullRow) ScreenLineEnd();
}

void ShowByte(std::uint8_t byte) {
  auto& s = TheConsole();
  WrapIfFull();
  terminal::TheScreen().at(s.CursorRow - 1, s.CursorColumn - 1) = {byte, s.TextAttribute};
  ++s.CursorColumn;
}

void WriteByte(std::uint8_t byte) {
  auto& s = TheConsole();
  switch (byte) {
    case 7:  // BEL: the bell, the cursor stays
      ++terminal::TheScreen().pendingBells;
      break;
    case 9:  // HT: blanks up to the next tab stop, at least one
      do {
        ShowByte(' ');
      } while ((s.CursorColumn - 1) % 8 != 0);
      break;
    case 10:  // LF: line end
    case 13:  // CR: line end
      ScreenLineEnd();
      break;
    case 11:  // VT: home
      s.CursorRow = 1;
      s.CursorColumn = 1;
      break;
    case 12:  // FF: clear the screen
      ClearCells();
      break;
    case 28:  // cursor right
      CursorRight();
      break;
    case 29:  // cursor left
      CursorLeft();
      break;
    case 30:  // cursor up
      CursorUp();
      break;
    case 31:  // cursor down
      CursorDown();
      break;
    default:
      ShowByte(byte);
  }
}

void SyncCursor() {
  const auto& s = TheConsole();
  auto& screen = terminal::TheScreen();
  screen.cursorRow = s.CursorRow - 1;
  screen.cursorColumn = std::min(s.CursorColumn, terminal::kColumns) - 1;
  screen.cursorVisible = false;
}

void DrawKeyLine() {
  auto& screen = terminal::TheScreen();
  const std::uint8_t attr = TheConsole().TextAttribute;
  constexpr int kFieldWidth = 8;
  for (int key = 1; key <= 10; ++key) {
    const std::string number = std::to_string(key);
    for (int i = 0; i < kFieldWidth; ++i) {
      const auto ch = static_cast<std::uint8_t>(i < static_cast<int>(number.size()) ? number[i] : ' ');
      screen.at(kKeyLineRow - 1, (key - 1) * kFieldWidth + i) = {ch, attr};
    }
  }
}

void BlankKeyLine() { FillRow(kKeyLineRow, Blank()); }

void EmitStandardOutput(std::string_view bytes) {
  if (Inner().gathering == 0) return SendStandardOutput(bytes);
  Inner().gathered.append(bytes);
  if (Inner().gathered.size() >= kGatheredMost) SendGathered();
}

void RestoreStartCursor() {
  const auto& s = TheConsole();
  auto& screen = terminal::TheScreen();
  screen.cursorRow = s.CursorRow - 1;
  screen.cursorColumn = std::min(s.CursorColumn, terminal::kColumns) - 1;
  screen.cursorShape = Inner().startShape;
  screen.cursorVisible = true;
}

void TakeCursorWhenUsed(void (*adopt)()) {
  if (terminal::tty::Active()) {
    Inner().pendingCursor = adopt;
  } else {
    adopt();
  }
}

void CursorPlaced() { Inner().pendingCursor = nullptr; }

}  // namespace detail

namespace {

// The screen is taken over as it is: the cursor where it stands.
void AdoptStartCursor() {
  auto& s = TheConsole();
  const auto& screen = terminal::TheScreen();
  s.CursorRow = std::clamp(screen.cursorRow + 1, 1, kKeyLineRow);
  s.CursorColumn = std::clamp(screen.cursorColumn + 1, 1, terminal::kColumns);
  Inner().scrollOwed = s.CursorRow == kKeyLineRow;
  if (s.CursorRow == kKeyLineRow) s.CursorRow = kWindowBottom;
}

}  // namespace

void StartConsole() {
  auto& s = TheConsole();
  if (!Inner().detached) {
    const bool inputIsTerminal = terminal::tty::StandardInputIsTerminal();
    terminal::tty::Start(!inputIsTerminal);
    s.InputRedirected = !inputIsTerminal;
    s.OutputRedirected = !terminal::tty::StandardOutputIsTerminal();
  }
  detail::TakeCursorWhenUsed(AdoptStartCursor);
  Inner().startShape = terminal::TheScreen().cursorShape;
  s.Foreground = 7;
  s.Background = 0;
  s.TextAttribute = 7;
  s.KeyLineShown = false;
  s.KeyboardWatch = false;
}

void EndConsole() {
  auto& s = TheConsole();
  if (s.KeyLineShown) {
    detail::BlankKeyLine();
    s.KeyLineShown = false;
  }
  detail::RestoreStartCursor();
  s.KeyboardWatch = false;
  if (!Inner().detached) {
    terminal::tty::Flush();
    terminal::tty::Stop();
  }
}

void ClearScreen() {
  detail::CursorPlaced();
  Inner().scrollOwed = false;  // everything is blanked anyway
  ClearCells();
  detail::SyncCursor();
}

void SetColor(int foreground, int background, std::source_location where) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) Fail(ErrorNumber::IllegalFunctionCall, where);
  auto& s = TheConsole();
  s.Foreground = foreground;
  s.Background = background;
  int shownBackground = background % 8;
  // A monochrome display knows no background colours: only black on white
  // (reverse video) keeps its background.
  if (terminal::TheScreen().monochrome && !(foreground % 8 == 0 && background % 8 == 7)) {
    shownBackground = 0;
  }
  s.TextAttribute =
      static_cast<std::uint8_t>(shownBackground * 16 + foreground % 16 + (foreground >= 16 ? 128 : 0));
  detail::SyncCursor();
}

void SetCursor(int row, int column, std::source_location where) {
  auto& s = TheConsole();
  const int lastRow = s.KeyLineShown ? kWindowBottom : kKeyLineRow;
  if (row < 1 || row > lastRow || column < 1 || column > terminal::kColumns) Fail(ErrorNumber::IllegalFunctionCall, where);
  detail::CursorPlaced();
  s.CursorRow = row;
  s.CursorColumn = column;
  detail::SyncCursor();
}

void WriteText(std::string_view text) {
  if (TheConsole().OutputRedirected) {
    detail::EmitStandardOutput(text);
    return;
  }
  detail::TouchScreen();
  for (char c : text) detail::WriteByte(static_cast<std::uint8_t>(c));
  detail::SyncCursor();
}

void LineEnd() {
  if (TheConsole().OutputRedirected) {
    detail::EmitStandardOutput("\r\n");
    return;
  }
  detail::TouchScreen();
  detail::ScreenLineEnd();
  detail::SyncCursor();
}

void PrintLine(std::string_view text) {
  const auto& s = TheConsole();
  if (!s.OutputRedirected) detail::TouchScreen();  // the fit rule looks at the cursor
  // Fit rule: a text longer than the rest of the row starts on a new row.
  if (!s.OutputRedirected && s.CursorColumn != 1 &&
      text.size() > static_cast<std::size_t>(kFullRow - s.CursorColumn)) {
    LineEnd();
  }
  WriteText(text);
  LineEnd();
}

void WriteStandardOutput(std::string_view text) {
  if (TheConsole().OutputRedirected) {
    detail::EmitStandardOutput(text);
    return;
  }
  detail::TouchScreen();
  for (char c : text) TeletypeByte(static_cast<std::uint8_t>(c));
  detail::SyncCursor();
}

GatheredOutput::GatheredOutput() { ++Inner().gathering; }

GatheredOutput::~GatheredOutput() {
  if (--Inner().gathering == 0) SendGathered();
}

void WorkApartFromTerminal(OutputSink standardOutput) {
  Internals& inner = Inner();
  inner = Internals{};
  inner.detached = true;
  inner.standardOutput = std::move(standardOutput);
}

}  // namespace console
