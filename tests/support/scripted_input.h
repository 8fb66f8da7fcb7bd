// Scripted input for tests: events come at set times on a clock that only
// moves when somebody waits. A wait with nothing scheduled and no deadline
// ends the input, so a test never hangs.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "terminal/input.h"
#include "terminal/keys.h"

namespace test_support {

class ScriptedInput final : public platform::InputSource {
 public:
  ScriptedInput();
  void Key(platform::KeyCode key);                      // now (typed ahead)
  void KeyAt(std::chrono::milliseconds at, platform::KeyCode key);  // at a time from the start
  void EventAt(std::chrono::milliseconds at, platform::InputEvent event);
  void Event(platform::InputEvent event);
  void Read(bool wait, std::optional<platform::TimePoint> deadline, std::vector<platform::InputEvent>& out) override;
  platform::TimePoint Now() override { return now_; }
  platform::TimePoint Start() const { return start_; }

 private:
  struct Scheduled { platform::TimePoint at; platform::InputEvent event; };
  std::vector<Scheduled> events_;  // in time order
  platform::TimePoint start_, now_;
};

}  // namespace test_support
