// The mouse driver back at its start for a test: no mouse, no report, the
// pointer hidden and drawn nowhere.
#pragma once

#include "terminal/mouse.h"
#include "terminal/screen.h"

namespace test_support {

inline void ResetMouseDriver() {
  terminal::mouse::TheDriver() = {};
  terminal::Screen& screen = terminal::TheScreen();
  screen.pointerShown = false;
  screen.pointerRow = -1;
  screen.pointerColumn = -1;
}

}  // namespace test_support
