// The mouse driver on a terminal: the state that the terminal's mouse
// reports leave behind, the pointer shown or hidden, and the driver calls
// counted.
#include "terminal/mouse.h"

#include <algorithm>
#include <utility>

#include "terminal/screen.h"

namespace terminal::mouse {

namespace {

struct Driver {
  bool present = false;
  CallCounts calls;
  State state;
  std::uint8_t pressed = 0;  // buttons gone down since the last TakePressed
};

Driver& TheDriver() {
  static Driver driver;
  return driver;
}

std::function<void(bool)>& TrackingHook() {
  static std::function<void(bool)> hook;
  return hook;
}

// Where the terminal layer draws the pointer: the reported cell, kept on
// the screen (a report may lie outside it; the state keeps it as it came).
void PlacePointer(const State& state) {
  Screen& screen = TheScreen();
  screen.pointerRow = std::clamp(state.row, 0, kRows - 1);
  screen.pointerColumn = std::clamp(state.column, 0, kColumns - 1);
}

}  // namespace

bool Present() { return TheDriver().present; }

void SetPresent(bool present) { TheDriver().present = present; }

int Reset() {
  Driver& driver = TheDriver();
  ++driver.calls.reset;
  // A reset hides the pointer, as the PC's driver does.
  TheScreen().pointerShown = false;
  return driver.present ? 2 : 0;
}

void Show() {
  ++TheDriver().calls.show;
  TheScreen().pointerShown = true;
}

void Hide() {
  ++TheDriver().calls.hide;
  TheScreen().pointerShown = false;
}

CallCounts Calls() { return TheDriver().calls; }

void SetTracking(bool on) {
  // Without a mouse nothing is asked of the terminal; switching off always
  // passes, so reporting is never left on.
  if (on && !Present()) return;
  if (TrackingHook()) TrackingHook()(on);
}

void SetTrackingHook(std::function<void(bool on)> hook) { TrackingHook() = std::move(hook); }

State Current() { return TheDriver().state; }

bool Update(const MouseReport& report) {
  Driver& driver = TheDriver();
  State& state = driver.state;
  const bool changed = !state.known || state.row != report.row || state.column != report.column ||
                       state.buttons != report.buttons;
  driver.pressed = static_cast<std::uint8_t>(driver.pressed | (report.buttons & ~state.buttons));
  state.known = true;
  state.row = report.row;
  state.column = report.column;
  state.buttons = report.buttons;
  PlacePointer(state);
  return changed;
}

std::uint8_t TakePressed() {
  Driver& driver = TheDriver();
  const std::uint8_t pressed = driver.pressed;
  driver.pressed = 0;
  return pressed;
}

void Reset_ForTests() {
  TheDriver() = Driver{};
  Screen& screen = TheScreen();
  screen.pointerShown = false;
  screen.pointerRow = -1;
  screen.pointerColumn = -1;
}

}  // namespace terminal::mouse
