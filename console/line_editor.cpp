// ReadLine: the prompt, then a small line editor for one answer of at most
// 255 characters, shown as it is edited from the cell where it starts.
#include "console/line_editor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "console/console.h"
#include "console/error.h"
#include "console/key_classes.h"
#include "console/program.h"
#include "console/screen_writer.h"
#include "console/text.h"
#include "terminal/keyboard.h"
#include "terminal/screen.h"

namespace console {

namespace {

namespace keyboard = terminal::keyboard;
using terminal::KeyCode;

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

void Beep() { ++terminal::TheScreen().pendingBells; }

// A key of the line editor's bindings: a character code, or an extended
// key's PC key code (scan code, character 0) with a mark above both.
using ConsoleKeyId = std::uint32_t;
constexpr std::uint32_t kExtendedMark = 0x10000;
constexpr ConsoleKeyId CharacterKey(std::uint8_t ch) { return ch; }
constexpr ConsoleKeyId ExtendedKey(terminal::KeyCode key) { return kExtendedMark | key; }

class LineEditor {
 public:
  explicit LineEditor(std::source_location where) : where_(where) {
    const auto& s = TheConsole();
    startRow_ = s.CursorRow;
    startColumn_ = s.CursorColumn;
  }

  Text Run() {
    for (;;) {
      const KeyCode key = NextKey();
      if (key_classes::IsBreak(key)) Break();
      const auto k = key_classes::Classify(key);
      if (!k.extended && IsTypedCharacter(k.code)) {
        TypeBatch(k.code);
        continue;
      }
      Act(k);
      if (done_) break;
      Show();
    }
    terminal::TheScreen().cursorVisible = false;
    return answer_;
  }

 private:
  // What a key does: one of these, taken from Bindings().
  using Edit = void (LineEditor::*)();
  struct Binding {
    ConsoleKeyId key;
    Edit edit;
  };
  static std::span<const Binding> Bindings();

  // One key, by the bindings; an extended key they do not name does
  // nothing, but Alt with a character and a modified function key beep.
  void Act(key_classes::ConsoleKey k) {
    const ConsoleKeyId id = k.extended ? ExtendedKey(terminal::MakeKey(k.code, 0)) : CharacterKey(k.code);
    for (const Binding& binding : Bindings()) {
      if (binding.key == id) {
        (this->*binding.edit)();
        return;
      }
    }
    if (k.extended && (key_classes::IsAltCharacter(k.code) || key_classes::IsModifiedFunctionKey(k.code))) Beep();
  }

  void Finish() {
    insert_ = false;
    done_ = true;
  }

  void TabToNextStop() { Type(std::string(kTabWidth - place_ % kTabWidth, ' ')); }

  void ClearAnswer() {
    insert_ = false;
    answer_.clear();
    place_ = 0;
  }

  void GoToStart() {
    insert_ = false;
    place_ = 0;
  }

  void GoToEnd() {
    insert_ = false;
    place_ = answer_.size();
  }

  void DeleteUnder() {
    if (place_ < answer_.size()) answer_.erase(place_, 1);
  }

  void ToggleInsert() { insert_ = !insert_; }
  void Overwrite() { insert_ = false; }
  void Refuse() { Beep(); }

  // Ctrl-C typed as a character: the break, in overwrite mode.
  void BreakByKey() {
    insert_ = false;
    Break();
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
    auto word = [&](std::size_t i) { return key_classes::IsWordCharacter(static_cast<std::uint8_t>(answer_[i])); };
    while (place_ > 0 && !word(place_ - 1)) --place_;
    while (place_ > 0 && word(place_ - 1)) --place_;
  }

  void WordRight() {
    insert_ = false;
    auto word = [&](std::size_t i) { return key_classes::IsWordCharacter(static_cast<std::uint8_t>(answer_[i])); };
    while (place_ < answer_.size() && word(place_)) ++place_;
    while (place_ < answer_.size() && !word(place_)) ++place_;
  }

  void DeleteToEnd() {
    insert_ = false;
    answer_.erase(place_);
  }

  void ToggleKeyLine() {
    auto& s = TheConsole();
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
      if (!next || key_classes::IsBreak(*next)) break;
      const auto k = key_classes::Classify(*next);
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
    auto& s = TheConsole();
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
    auto& screen = terminal::TheScreen();
    detail::SyncCursor();
    screen.cursorVisible = true;
    screen.cursorShape = insert_ ? terminal::CursorShape::HalfBlock : terminal::CursorShape::Underline;
    const auto key = keyboard::ReadKey(true);
    screen.cursorVisible = false;
    if (key) return *key;
    if (keyboard::BreakPending()) Break();
    if (TheConsole().InputRedirected) Fail(ErrorNumber::InputPastEndOfFile, where_);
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
  bool done_ = false;  // Enter: the answer is complete
  int startRow_ = 1;
  int startColumn_ = 1;
};

// The editing keys, each with what it does. Every other character key from
// 32 up, and the Ctrl letters IsTypedCharacter names, are typed.
std::span<const LineEditor::Binding> LineEditor::Bindings() {
  static const auto bindings = std::to_array<Binding>({
      {CharacterKey(13), &LineEditor::Finish},          // Enter, Ctrl-M
      {CharacterKey(8), &LineEditor::Backspace},        // Backspace, Ctrl-H
      {CharacterKey(9), &LineEditor::TabToNextStop},    // Tab, Ctrl-I
      {CharacterKey(27), &LineEditor::ClearAnswer},     // Esc
      {CharacterKey(21), &LineEditor::ClearAnswer},     // Ctrl-U
      {CharacterKey(29), &LineEditor::MoveLeft},        // Ctrl-]
      {CharacterKey(28), &LineEditor::MoveRight},       // Ctrl-backslash
      {CharacterKey(11), &LineEditor::GoToStart},       // Ctrl-K
      {CharacterKey(14), &LineEditor::GoToEnd},         // Ctrl-N
      {CharacterKey(2), &LineEditor::WordLeft},         // Ctrl-B
      {CharacterKey(6), &LineEditor::WordRight},        // Ctrl-F
      {CharacterKey(5), &LineEditor::DeleteToEnd},      // Ctrl-E
      {CharacterKey(18), &LineEditor::ToggleInsert},    // Ctrl-R
      {CharacterKey(20), &LineEditor::ToggleKeyLine},   // Ctrl-T
      {CharacterKey(3), &LineEditor::BreakByKey},       // Ctrl-C
      {CharacterKey(10), &LineEditor::Overwrite},       // Ctrl-J
      {CharacterKey(7), &LineEditor::Refuse},           // Ctrl-G
      {CharacterKey(12), &LineEditor::Refuse},          // Ctrl-L
      {CharacterKey(30), &LineEditor::Refuse},          // Ctrl-^
      {CharacterKey(31), &LineEditor::Refuse},          // Ctrl-_
      {ExtendedKey(terminal::key::Del), &LineEditor::DeleteUnder},
      {ExtendedKey(terminal::key::Left), &LineEditor::MoveLeft},
      {ExtendedKey(terminal::key::Right), &LineEditor::MoveRight},
      {ExtendedKey(terminal::key::Home), &LineEditor::GoToStart},
      {ExtendedKey(terminal::key::End), &LineEditor::GoToEnd},
      {ExtendedKey(terminal::key::CtrlLeft), &LineEditor::WordLeft},
      {ExtendedKey(terminal::key::CtrlRight), &LineEditor::WordRight},
      {ExtendedKey(terminal::key::CtrlEnd), &LineEditor::DeleteToEnd},
      {ExtendedKey(terminal::key::Ins), &LineEditor::ToggleInsert},
      {ExtendedKey(terminal::key::Up), &LineEditor::Refuse},
      {ExtendedKey(terminal::key::Down), &LineEditor::Refuse},
      {ExtendedKey(terminal::key::PgUp), &LineEditor::Refuse},
      {ExtendedKey(terminal::key::PgDn), &LineEditor::Refuse},
      {ExtendedKey(terminal::key::CtrlHome), &LineEditor::Refuse},
      {ExtendedKey(terminal::key::CtrlPgUp), &LineEditor::Refuse},
      {ExtendedKey(terminal::key::CtrlPgDn), &LineEditor::Refuse},
      {ExtendedKey(terminal::key::CtrlPrtSc), &LineEditor::Refuse},
      {ExtendedKey(terminal::key::ShiftTab), &LineEditor::Refuse},
      {ExtendedKey(terminal::key::Ctrl2), &LineEditor::Refuse},
  });
  return bindings;
}

}  // namespace

Text ReadLine(std::string_view prompt, std::source_location where) {
  auto& s = TheConsole();
  if (s.OutputRedirected) {
    detail::EmitStandardOutput(prompt);
  } else {
    detail::TouchScreen();
    for (char c : prompt) detail::WriteByte(static_cast<std::uint8_t>(c));
  }
  detail::TouchScreen();
  if (s.CursorColumn == terminal::kColumns + 1) detail::ScreenLineEnd();
  detail::SyncCursor();
  LineEditor editor(where);
  return editor.Run();
}

}  // namespace console
