// The menu program in-process: the console on the in-memory screen, keys
// from a script on a clock that moves only while the program waits, and a
// fresh temporary directory as the current directory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/channels.h"
#include "console/console.h"
#include "console/held_directory.h"
#include "dos/dos.h"
#include "menu/program_state.h"
#include "terminal/keyboard.h"
#include "terminal/key_codes.h"
#include "terminal/mouse.h"
#include "terminal/screen.h"
#include "tests/support/error_number_printer.h"
#include "tests/support/dos_path.h"
#include "tests/support/machine_test.h"
#include "tests/support/processes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/scripted_input.h"

namespace menu_test {

using terminal::KeyCode;
using namespace std::chrono_literals;

using test_support::DosPath;

// Lines as the program writes them: each ended by CR LF.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// A row of the screen as its 80 bytes, counted from 1.
inline std::string Row(int row) {
  std::string text;
  for (int column = 0; column < terminal::kColumns; ++column)
    text.push_back(static_cast<char>(terminal::TheScreen().at(row - 1, column).ch));
  return text;
}

// The whole screen, one row a line, for failure messages.
inline std::string ScreenDump() {
  std::string dump;
  for (int row = 1; row <= terminal::kRows; ++row) {
    std::string line = Row(row);
    for (char& c : line)
      if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '.';
    dump += (row < 10 ? " " : "") + std::to_string(row) + "|" + line + "|\n";
  }
  return dump;
}

inline bool ScreenHas(std::string_view text) {
  for (int row = 1; row <= terminal::kRows; ++row)
    if (Row(row).find(text) != std::string::npos) return true;
  return false;
}

using test_support::InChild;
using test_support::kNobody;

class MenuTest : public test_support::MachineTest {
 protected:
  void SetUp() override {
    input_ = &Reset();
    ASSERT_EQ(dos::ChangeDirectory(DosPath(dir_.path())), dos::ErrorNumber::None);
    // As a run of the program holds it (RunVornArj takes it again).
    menu::TheProgram().StartDirectory = console::HoldCurrentDirectory();
  }

  // Keys typed one at a time, 100 ms apart, after those already scripted:
  // each arrives while the program waits, in order.
  void Type(std::string_view text) {
    for (char c : text) Key(terminal::CharacterKey(static_cast<std::uint8_t>(c)));
  }
  void Key(KeyCode key) {
    next_ += 100ms;
    input_->KeyAt(next_, key);
  }
  void Enter() { Key(terminal::key::Enter); }
  void Line(std::string_view text) {
    Type(text);
    Enter();
  }

  // The questionnaire's keys: the first key leaves the introduction and is
  // the first of the first answer; then the confirmation.
  void AnswerAll(const std::vector<std::string>& answers, std::string_view confirmation = "y") {
    for (const std::string& answer : answers) Line(answer);
    Line(confirmation);
  }

  std::string ReadConfigFile() const { return dir_.ReadFile("VORNARJ.CFG"); }

  // Every user may reach it: some tests act as the ordinary user.
  test_support::TempDir dir_{test_support::TempDir::Reach::EveryUser};
  test_support::ScriptedInput* input_ = nullptr;
  std::chrono::milliseconds next_{0};
};

}  // namespace menu_test
