// ReadLine: the prompt, then a small line editor for one answer of at most
// 255 characters, shown as it is edited from the cell where it starts.
#include "console/line_editor.h"

#include <algorithm>

#include "console/console.h"
#include "console/error.h"
#include "console/pc_keys.h"
#include "console/program.h"
#include "console/screen_writer.h"
#include "console/text.h"
#include "terminal/keyboard.h"
#include "terminal/screen.h"

namespace console {

namespace {

namespace keyboard = platform::keyboard;
using platform::KeyCode;

constexpr std::size_t kBatchLimit = 16;  // keys taken ahead in one batch
constexpr std::size_t kTabWidth = 8;

// Character keys that put their code into the answer: every code from 32
// up, and the Ctrl letters that have no editing meaning.
bool IsTypedCharacter(std::uint8_t ch) {
  switch (ch) {
    case 1: case 4: case 15: case 16: case 17: case 19:
    case 22: case 23: case 24: case 25: case 26:
      return true;
    default:
      return ch >= 32;
  }
}

void Beep() { ++platform::TheScreen().pendingBells; }

class LineEditor {
 public:
  explicit LineEditor(std::source_location where) : where_(where) {
    const auto& s = State();
    startRow_ = s.CursorRow;
    startColumn_ = s.CursorColumn;
  }

  Text Run() {
    for (;;) {
      const KeyCode key = NextKey();
      if (pc_keys::IsBreak(key)) Break();
      const auto k = pc_keys::Classify(key);
      if (!k.extended && IsTypedCharacter(k.code)) {
        TypeBatch(k.code);
        continue;
      }
      if (Act(k)) break;
      Show();
    }
    platform::TheScreen().cursorVisible = false;
    return answer_;
  }

 private:
  // One key; answers true when the input ends.
  bool Act(pc_keys::ConsoleKey k) {
    using namespace platform;
    if (!k.extended) {
      switch (k.code) {
        case 13:  // Enter, Ctrl-M
          insert_ = false;
          return true;
        case 8:  // Backspace, Ctrl-H
          Backspace();
          return false;
        case 9:  // Tab, Ctrl-I
          Type(std::string(kTabWidth - place_ % kTabWidth, ' '));
          return false;
        case 27:  // Esc
        case 21:  // Ctrl-U
          insert_ = false;
          answer_.clear();
          place_ = 0;
          return false;
        case 29:  // Ctrl-]
          MoveLeft();
          return false;
        case 28:  // Ctrl-backslash
          MoveRight();
          return false;
        case 11:  // Ctrl-K
          insert_ = false;
          place_ = 0;
          return false;
        case 14:  // Ctrl-N
          insert_ = false;
          place_ = answer_.size();
          return false;
        case 2:  // Ctrl-B
          WordLeft();
          return false;
        case 6:  // Ctrl-F
          WordRight();
          return false;
        case 5:  // Ctrl-E
          DeleteToEnd();
          return false;
        case 18:  // Ctrl-R
          insert_ = !insert_;
          return false;
        case 20:  // Ctrl-T
          ToggleKeyLine();
          return false;
        case 3:  // Ctrl-C
          insert_ = false;
          Break();
        case 10:  // Ctrl-J
          insert_ = false;
          return false;
        case 7:   // Ctrl-G
        case 12:  // Ctrl-L
        case 30:  // Ctrl-^
        case 31:  // Ctrl-_
          Beep();
          return false;
        default:
          return false;
      }
    }
    switch (MakeKey(k.code, 0)) {
      case key::Del:
        if (place_ < answer_.size()) answer_.erase(place_, 1);
        return false;
      case key::Left:
        MoveLeft();
        return false;
      case key::Right:
        MoveRight();
        return false;
      case key::Home:
        insert_ = false;
        place_ = 0;
        return false;
      case key::End:
        insert_ = false;
        place_ = answer_.size();
        return false;
      case key::CtrlLeft:
        WordLeft();
        return false;
      case key::CtrlRight:
        WordRight();
        return false;
      case key::CtrlEnd:
        DeleteToEnd();
        return false;
      case key::Ins:
        insert_ = !insert_;
        return false;
      case key::Up:
      case key::Down:
      case key::PgUp:
      case key::PgDn:
      case key::CtrlHome:
      case key::CtrlPgUp:
      case key::CtrlPgDn:
      case key::CtrlPrtSc:
      case key::ShiftTab:
      case key::Ctrl2:
        Beep();
        return false;
      default:
        if (pc_keys::IsAltCharacter(k.code) || pc_keys::IsModifiedFunctionKey(k.code)) Beep();
        return false;  // F1 to F12 and every other extended key: nothing
    }
  }

  void Backspace() {
    if (answer_.empty()) return;
    if (place_ == 0) {
      answer_.erase(0, 1);
    } else {
      answer_.erase(--place_, 1);
    }
  }

  void MoveLeft() {
    insert_ = false;
    if (place_ > 0) --place_;
  }

  // Right at the end of the answer types a blank.
  void MoveRight() {
    insert_ = false;
    if (place_ < answer_.size()) {
      ++place_;
    } else {
      Type(" ");
    }
  }

  void WordLeft() {
    insert_ = false;
    auto word = [&](std::size_t i) { return pc_keys::IsWordCharacter(static_cast<std::uint8_t>(answer_[i])); };
    while (place_ > 0 && !word(place_ - 1)) --place_;
    while (place_ > 0 && word(place_ - 1)) --place_;
  }

  void WordRight() {
    insert_ = false;
    auto word = [&](std::size_t i) { return pc_keys::IsWordCharacter(static_cast<std::uint8_t>(answer_[i])); };
    while (place_ < answer_.size() && word(place_)) ++place_;
    while (place_ < answer_.size() && !word(place_)) ++place_;
  }

  void DeleteToEnd() {
    insert_ = false;
    answer_.erase(place_);
  }

  void ToggleKeyLine() {
    auto& s = State();
    s.KeyLineShown = !s.KeyLineShown;
    if (s.KeyLineShown) {
      detail::DrawKeyLine();
    } else {
      detail::BlankKeyLine();
    }
  }

  // The character key just read, and the character keys typed ahead behind
  // it, as one batch: shown once, or refused whole.
  void TypeBatch(std::uint8_t first) {
    std::string batch(1, static_cast<char>(first));
    while (batch.size() < kBatchLimit) {
      const auto next = keyboard::PeekKey();
      if (!next || pc_keys::IsBreak(*next)) break;
      const auto k = pc_keys::Classify(*next);
      if (k.extended || !IsTypedCharacter(k.code)) break;
      keyboard::TakeKey();
      batch.push_back(static_cast<char>(k.code));
    }
    Type(batch);
    Show();
  }

  // The typing rule: over the character under the editing cursor, or in
  // front of it in insert mode; a batch that would make the answer longer
  // than 255 characters is refused as a whole, with one beep.
  void Type(const std::string& batch) {
    Text typed = answer_;
    std::size_t place = place_;
    for (char c : batch) {
      if (insert_ || place == typed.size()) {
        typed.insert(place, 1, c);
      } else {
        typed[place] = c;
      }
      ++place;
    }
    if (typed.size() > kMaxAnswer) {
      Beep();
      return;
    }
    answer_ = std::move(typed);
    place_ = place;
  }

  // Draws the answer from its start by the character rule, blanks the cells
  // it no longer covers, and puts the console cursor on the editing cursor.
  void Show() {
    auto& s = State();
    const long scrollsBefore = detail::ScrollCount();
    s.CursorRow = startRow_;
    s.CursorColumn = startColumn_;
    int placeRow = 0, placeColumn = 0;
    long placeScrolls = 0;
    for (std::size_t i = 0; i <= answer_.size(); ++i) {
      if (i < answer_.size()) detail::WrapIfFull();
      if (i == place_) {
        placeRow = s.CursorRow;
        placeColumn = s.CursorColumn;
        placeScrolls = detail::ScrollCount();
      }
      if (i < answer_.size()) detail::ShowByte(static_cast<std::uint8_t>(answer_[i]));
    }
    for (std::size_t i = answer_.size(); i < shownLength_; ++i) detail::ShowByte(' ');
    shownLength_ = answer_.size();
    // Scrolling moved what was written before it up by one row each time.
    startRow_ = ShiftedRow(startRow_, detail::ScrollCount() - scrollsBefore);
    s.CursorRow = ShiftedRow(placeRow, detail::ScrollCount() - placeScrolls);
    s.CursorColumn = placeColumn;
    detail::SyncCursor();
  }

  // Rows of the text window move up as it scrolls; row 25 stays.
  static int ShiftedRow(int row, long scrolls) {
    if (row > 24) return row;
    return static_cast<int>(std::max<long>(1, row - scrolls));
  }

  // The next key, waiting with the visible cursor shown. A pending break
  // while nothing is buffered ends the program; so does the end of input,
  // which with redirected standard input is InputPastEndOfFile.
  KeyCode NextKey() {
    if (keyboard::KeyWaiting()) {
      if (auto key = keyboard::TakeKey()) return *key;
    }
    if (keyboard::BreakPending()) Break();
    auto& screen = platform::TheScreen();
    detail::SyncCursor();
    screen.cursorVisible = true;
    screen.cursorShape = insert_ ? platform::CursorShape::HalfBlock : platform::CursorShape::Underline;
    const auto key = keyboard::ReadKey(true);
    screen.cursorVisible = false;
    if (key) return *key;
    if (keyboard::BreakPending()) Break();
    if (State().InputRedirected) Fail(ErrorNumber::InputPastEndOfFile, where_);
    EndProgram();
  }

  // The break: the editing cursor to the end of the answer, then the end of
  // the program.
  [[noreturn]] void Break() {
    place_ = answer_.size();
    Show();
    keyboard::TakeBreak();
    BreakProgram();
  }

  std::source_location where_;
  Text answer_;
  std::size_t place_ = 0;
  std::size_t shownLength_ = 0;
  bool insert_ = false;
  int startRow_ = 1;
  int startColumn_ = 1;
};

}  // namespace

Text ReadLine(std::string_view prompt, std::source_location where) {
  auto& s = State();
  if (s.OutputRedirected) {
    detail::EmitStandardOutput(prompt);
  } else {
    detail::TouchScreen();
    for (char c : prompt) detail::WriteByte(static_cast<std::uint8_t>(c));
  }
  detail::TouchScreen();
  if (s.CursorColumn == platform::kColumns + 1) detail::ScreenLineEnd();
  detail::SyncCursor();
  LineEditor editor(where);
  return editor.Run();
}

}  // namespace console
