// The mouse driver on a terminal: the state that the terminal's mouse
// reports leave behind, and the pointer shown or hidden by the count of
// hides.
#include "terminal/mouse.h"

#include <algorithm>
#include <utility>

#include "terminal/screen.h"

namespace terminal::mouse {

namespace {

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

Driver& TheDriver() {
  static Driver driver;
  return driver;
}

bool Present() { return TheDriver().present; }

void SetPresent(bool present) { TheDriver().present = present; }

int Reset() {
  Driver& driver = TheDriver();
  // A reset hides the pointer, as the PC's driver does.
  driver.hideCount = 1;
  TheScreen().pointerShown = false;
  return driver.present ? 2 : 0;
}

void Show() {
  Driver& driver = TheDriver();
  if (driver.hideCount > 0) --driver.hideCount;
  TheScreen().pointerShown = driver.hideCount == 0;
}

void Hide() {
  ++TheDriver().hideCount;
  TheScreen().pointerShown = false;
}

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

}  // namespace terminal::mouse
