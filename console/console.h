// The text console: the PC text screen as both programs use it. Rows and
// columns count from 1; the text window is rows 1 to 24.
#pragma once

#include <cstdint>
#include <functional>
#include <source_location>
#include <string_view>

namespace console {

struct ConsoleState {
  int CursorRow = 1;       // 1 to 25
  int CursorColumn = 1;    // 1 to 81; 81: the row is full
  int Foreground = 7;
  int Background = 0;
  std::uint8_t TextAttribute = 7;
  bool KeyLineShown = false;
  bool KeyboardWatch = false;
  bool InputRedirected = false;
  bool OutputRedirected = false;
};
ConsoleState& TheConsole();

// Program start and end of the console (called by RunProgram).
void StartConsole();
void EndConsole();

void ClearScreen();
void SetColor(int foreground, int background, std::source_location where = std::source_location::current());
void SetCursor(int row, int column, std::source_location where = std::source_location::current());
void PrintLine(std::string_view text);

// The character rule without a line end (what PrintLine does after its fit
// rule), and a line end alone; for the listing and other console output.
void WriteText(std::string_view text);
void LineEnd();

// While one is held, redirected standard output gathers and goes out in
// large writes, the rest when it is let go: for output of many small
// pieces (a long listing) that nothing reads before it ends.
class GatheredOutput {
 public:
  GatheredOutput();
  ~GatheredOutput();
  GatheredOutput(const GatheredOutput&) = delete;
  GatheredOutput& operator=(const GatheredOutput&) = delete;
};

// Text through DOS standard output at the cursor: onto the screen without
// changing the colours of the cells it covers, or to redirected output.
void WriteStandardOutput(std::string_view text);

// The console apart from the terminal, on the in-memory screen alone, for
// a program driven without one (its keyboard source set by the caller):
// StartConsole and EndConsole then leave the terminal alone, redirected
// standard output goes to `standardOutput` (dropped when empty), and what
// the console kept between calls (a cursor still to be asked for, a scroll
// owed, output gathered) starts afresh.
using OutputSink = std::function<void(std::string_view bytes)>;
void WorkApartFromTerminal(OutputSink standardOutput = {});

}  // namespace console
