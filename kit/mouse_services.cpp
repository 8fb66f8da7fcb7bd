// The mouse driver as the kit sees it: found on first use, the pointer
// shown and hidden only when that changes something.
#include "kit/mouse_services.h"

#include "kit/kit.h"
#include "kit/kit_state.h"
#include "kit/window.h"
#include "terminal/mouse.h"

namespace kit {

bool MousePresent() {
  KitState& kit = TheKit();
  if (!kit.MouseFound && terminal::mouse::Present()) {
    // The driver hides its pointer on reset. With no buttons the test
    // runs again at the next query.
    kit.PointerHidden = true;
    kit.MouseButtons = terminal::mouse::Reset();
    kit.MouseFound = (kit.MouseButtons & 0xFF) != 0;
  }
  return kit.MouseFound;
}

void ShowMouse() {
  KitState& kit = TheKit();
  if (MousePresent() && kit.PointerHidden) {
    terminal::mouse::Show();
    kit.PointerHidden = false;
  }
}

void HideMouse() {
  KitState& kit = TheKit();
  if (MousePresent() && !kit.PointerHidden) {
    terminal::mouse::Hide();
    kit.PointerHidden = true;
  }
}

std::optional<MouseReading> MouseInWindow(int number) {
  ShowMouse();
  const WindowRecord* window = LookUpWindow(number);
  if (window == nullptr) return std::nullopt;
  if (!MousePresent()) return MouseReading{};
  const terminal::mouse::State mouse = terminal::mouse::Current();
  if (!mouse.known) return MouseReading{};

  MouseReading reading;
  // A press since the last look counts as held for this one, so a click
  // that came and went between two looks is still seen once.
  reading.Buttons = static_cast<std::uint8_t>(mouse.buttons | terminal::mouse::TakePressed());
  const int row = mouse.row;
  const int column = mouse.column;
  if (row < window->FrameTop || row > window->FrameBottom || column < window->FrameLeft ||
      column > window->FrameRight) {
    reading.Place = MousePlace::Outside;
    reading.Row = row;
    reading.Column = column;
  } else if (row == window->FrameTop || row == window->FrameBottom ||
             column == window->FrameLeft || column == window->FrameRight) {
    reading.Place = MousePlace::Frame;
    reading.Row = row - window->FrameTop;
    reading.Column = column - window->FrameLeft;
  } else {
    reading.Place = MousePlace::Interior;
    reading.Row = row - window->InteriorTop;
    reading.Column = column - window->InteriorLeft;
  }
  return reading;
}

}  // namespace kit
