// The mouse driver: on a terminal, the terminal's mouse reporting. Keeps
// the pointer cell and the buttons held as the last report left them, and
// whether the pointer is shown (drawn as an inverted cell by the terminal
// layer, once a report has told where it is), as the PC's driver does: by
// a count of hides that shows undo.
#pragma once

#include <cstdint>
#include <functional>

#include "terminal/input.h"

namespace terminal::mouse {

// A mouse is present where the terminal reports one and VORN_MOUSE is not 0.
bool Present();
void SetPresent(bool present);  // the terminal layer at start; tests

// Driver calls, as on the PC: reset (answers the button count, 0 without a
// mouse; the pointer hidden once), show and hide the pointer. Hides nest:
// each one adds to the hide count, each show takes one away down to none,
// and the pointer shows at none, so two hides in a row need two shows.
int Reset();
void Show();
void Hide();

// Mouse reporting from the terminal, on while a menu box runs. The
// terminal layer hooks in what switches it on its terminal.
void SetTracking(bool on);
void SetTrackingHook(std::function<void(bool on)> hook);

struct State {
  bool known = false;  // a report has told where the pointer is
  int row = 0, column = 0;
  std::uint8_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
};
State Current();

// The keyboard layer passes every mouse report here; true when it changed
// the state.
bool Update(const MouseReport& report);

// The buttons that went down in a report since the last call, whether still
// held or not; the call clears them. A press and its release that arrive in
// one read leave the state as it was, yet the press was made: the menu box
// takes this with Current(), so it still sees the button down once, as a
// PC's poll between the two would have. Update sets the bits of the buttons
// a report holds that the state did not hold before.
std::uint8_t TakePressed();

// The driver's own state, as it starts where no program has used it yet.
struct Driver {
  bool present = false;
  int hideCount = 1;  // the pointer shows at 0
  State state;
  std::uint8_t pressed = 0;  // buttons gone down since the last TakePressed
};
Driver& TheDriver();

}  // namespace terminal::mouse
