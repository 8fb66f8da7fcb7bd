// Scripted input for tests: events come at set times on a clock that only
// moves when somebody waits. A wait with nothing scheduled and no deadline
// ends the input, so a test never hangs.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "terminal/input.h"
#include "terminal/key_codes.h"

namespace test_support {

class ScriptedInput final : public terminal::InputSource {
 public:
  ScriptedInput();
  void Key(terminal::KeyCode key);                      // now (typed ahead)
  void KeyAt(std::chrono::milliseconds at, terminal::KeyCode key);  // at a time from the start
  void EventAt(std::chrono::milliseconds at, terminal::InputEvent event);
  void Event(terminal::InputEvent event);
  void Read(bool wait, std::optional<terminal::TimePoint> deadline, std::vector<terminal::InputEvent>& out) override;
  terminal::TimePoint Now() override { return now_; }
  terminal::TimePoint Start() const { return start_; }

 private:
  struct Scheduled { terminal::TimePoint at; terminal::InputEvent event; };
  std::vector<Scheduled> events_;  // in time order
  terminal::TimePoint start_, now_;
};

}  // namespace test_support
