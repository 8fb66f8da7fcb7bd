// The console on the in-memory screen with scripted keys.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "terminal/keyboard.h"
#include "terminal/key_codes.h"
#include "terminal/mouse.h"
#include "terminal/screen.h"
#include "tests/support/machine_test.h"
#include "tests/support/scripted_input.h"

namespace console_test {

using terminal::KeyCode;
using namespace std::chrono_literals;

// The character keys of a text, as typed on the PC.
inline std::vector<KeyCode> Chars(std::string_view text) {
  std::vector<KeyCode> keys;
  for (char c : text) keys.push_back(terminal::CharacterKey(static_cast<std::uint8_t>(c)));
  return keys;
}

inline std::vector<KeyCode> Then(std::vector<KeyCode> a, const std::vector<KeyCode>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A row of the screen as its 80 character bytes, counted from 1.
inline std::string Row(int row) {
  std::string text;
  for (int column = 0; column < terminal::kColumns; ++column) {
    text.push_back(static_cast<char>(terminal::TheScreen().at(row - 1, column).ch));
  }
  return text;
}

// Text padded with blanks to a full row.
inline std::string Padded(std::string text) {
  text.resize(terminal::kColumns, ' ');
  return text;
}

inline const terminal::Cell& CellAt(int row, int column) {
  return terminal::TheScreen().at(row - 1, column - 1);
}

// Fills rows with a marker character each (row 1 'A', row 2 'B', ...), so
// that scrolling can be seen.
inline void MarkRows() {
  for (int row = 1; row <= terminal::kRows; ++row) {
    for (int column = 1; column <= terminal::kColumns; ++column) {
      terminal::TheScreen().at(row - 1, column - 1) = {static_cast<std::uint8_t>('A' + row - 1), 0x07};
    }
  }
}

class ConsoleTest : public test_support::MachineTest {
 protected:
  void SetUp() override { Reset(false, false); }

  void Reset(bool inputRedirected, bool outputRedirected) {
    input_ = &MachineTest::Reset(inputRedirected, outputRedirected);
  }

  // Keys already typed ahead (one batch where they are characters).
  void TypeAhead(const std::vector<KeyCode>& keys) {
    for (KeyCode key : keys) input_->Key(key);
  }

  // Keys typed one at a time, 100 ms apart from `from` on.
  void TypeSlowly(const std::vector<KeyCode>& keys, std::chrono::milliseconds from = 100ms) {
    for (KeyCode key : keys) {
      input_->KeyAt(from, key);
      from += 100ms;
    }
  }

  terminal::TimePoint Now() const { return input_->Now(); }
  terminal::TimePoint Start() const { return input_->Start(); }

  test_support::ScriptedInput* input_ = nullptr;
};

}  // namespace console_test
