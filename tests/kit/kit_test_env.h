// Shared set-up for the kit tests: a patterned in-memory screen, the kit and
// mouse in their start state, and scripted input that notes the screen each
// time the program blocks for input.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/kit_state.h"
#include "terminal/keyboard.h"
#include "terminal/mouse.h"
#include "terminal/screen.h"
#include "tests/support/machine_test.h"
#include "tests/support/scripted_input.h"

namespace kit_test {

using std::chrono::milliseconds;

// Every cell different in character or colour from its neighbours, so a
// cell put back in the wrong place shows.
inline terminal::Screen PatternScreen() {
  terminal::Screen screen;
  for (int i = 0; i < terminal::kRows * terminal::kColumns; ++i) {
    screen.cells[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>('A' + i % 26),
                                                  static_cast<std::uint8_t>(i * 7 % 256)};
  }
  return screen;
}

// The cells of one row from `left` to `right` as text.
inline std::string RowText(const terminal::Screen& screen, int row, int left, int right) {
  std::string text;
  for (int column = left; column <= right; ++column) {
    text += static_cast<char>(screen.at(row, column).ch);
  }
  return text;
}

// The first cell where two screens differ, as text; empty when equal.
inline std::string FirstDifference(const terminal::Screen& a, const terminal::Screen& b) {
  for (int row = 0; row < terminal::kRows; ++row) {
    for (int column = 0; column < terminal::kColumns; ++column) {
      if (!(a.at(row, column) == b.at(row, column))) {
        return "row " + std::to_string(row) + " column " + std::to_string(column);
      }
    }
  }
  return {};
}

// Scripted input that keeps a copy of the screen at every blocking read:
// what the user sees while the program waits.
class WatchedInput final : public terminal::InputSource {
 public:
  test_support::ScriptedInput script;
  std::vector<terminal::Screen> seen;

  void Read(bool wait, std::optional<terminal::TimePoint> deadline,
            std::vector<terminal::InputEvent>& out) override {
    if (wait) seen.push_back(terminal::TheScreen());
    script.Read(wait, deadline, out);
  }
  terminal::TimePoint Now() override { return script.Now(); }
};

inline terminal::InputEvent MouseAt(int row, int column, std::uint8_t buttons) {
  terminal::InputEvent event = terminal::InputEvent::Of(terminal::InputEvent::Kind::Mouse);
  event.mouse = {row, column, buttons};
  return event;
}

class KitTest : public test_support::MachineTest {
 protected:
  void SetUp() override {
    input_ = &Reset<WatchedInput>();
    terminal::TheScreen() = PatternScreen();
    terminal::mouse::SetPresent(false);
  }
  void TearDown() override {
    Reset();  // no watched input is left behind
    MachineTest::TearDown();
  }

  test_support::ScriptedInput& Script() { return input_->script; }
  const std::vector<terminal::Screen>& Seen() const { return input_->seen; }

  WatchedInput* input_ = nullptr;
};

}  // namespace kit_test
