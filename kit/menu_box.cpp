// The menu box: drawing it, the key pass and the mouse pass of its selection loop.
#include "kit/menu_box.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <tuple>

#include "kit/kit.h"
#include "kit/kit_state.h"
#include "kit/mouse_services.h"
#include "kit/window.h"
#include "kit/window_text.h"
#include "terminal/keyboard.h"
#include "terminal/key_codes.h"
#include "terminal/screen.h"
#include "terminal/mouse.h"

namespace kit {

namespace {

inline constexpr int kMaxItems = 16;
inline constexpr int kBoxWindow = 0;

// ExitKeys mask bits beyond F1 (bit 0) to F10 (bit 9).
inline constexpr std::uint16_t kLeftEnds = 0x0400;
inline constexpr std::uint16_t kRightEnds = 0x0800;
inline constexpr std::uint16_t kTopLineHook = 0x1000;

namespace key = terminal::key;
using terminal::CharOf;
using terminal::ScanOf;

enum class InputMode : std::uint8_t { Keyboard, Mouse };

struct Ending {
  std::int16_t Choice;
  std::int16_t ExitKeys;
};

// One call's state: the box on the screen and the selection in it.
class Box {
 public:
  Box(std::span<const std::string> items, std::uint8_t itemColor, std::int16_t range,
      std::uint16_t mask)
      : items_(items), mask_(mask) {
    const auto range16 = static_cast<std::uint16_t>(range);
    rangeFirst_ = static_cast<std::int8_t>(range16 & 0xFF);
    rangeLast_ = static_cast<std::int8_t>(range16 >> 8);
    std::fill(colours_.begin() + 1, colours_.begin() + 1 + ItemCount(), itemColor);
  }

  int ItemCount() const { return static_cast<int>(items_.size()); }

  // Items 1 to ItemCount, each in its colour-table entry, item 1 highlighted.
  void Show() {
    WriteList(kBoxWindow, items_, 0, 0, std::span<const std::uint8_t>(colours_).subspan(1));
    ShowMouse();
    mode_ = InputMode::Keyboard;
    current_ = 1;
    Paint(current_, ActiveHighlightColor());
    armed_ = false;
  }

  // The selection loop: a waiting key goes to the key pass, else the mouse
  // pass looks at the mouse state. When a pass changed the selection it runs
  // again on the state as it now stands (a press first moves the highlight,
  // the next look arms it); otherwise the loop sleeps until a key or a mouse
  // report that changes the state arrives.
  Ending Run() {
    namespace keyboard = terminal::keyboard;
    terminal::mouse::SetTracking(true);
    std::optional<Ending> ending;
    bool inputGone = false;
    while (!ending) {
      if (keyboard::KeyWaiting()) {
        if (const std::optional<terminal::KeyCode> key = keyboard::TakeKey()) ending = KeyPass(*key);
        continue;
      }
      // No key will ever come again: leave as Esc does rather than wait.
      if (inputGone || keyboard::InputEnded()) {
        ending = Ending{0, static_cast<std::int16_t>(key::Esc)};
        break;
      }
      const auto before = Selection();
      ending = MousePass();
      if (ending || Selection() != before) continue;
      inputGone = keyboard::WaitForInput(std::nullopt) == keyboard::WaitResult::EndOfInput;
    }
    terminal::mouse::SetTracking(false);
    return *ending;
  }

 private:
  std::tuple<int, InputMode, bool> Selection() const { return {current_, mode_, armed_}; }

  // Colours only: the whole interior width of item k's row.
  void Paint(int k, std::uint8_t colour) {
    if (k == 0) return;
    const WindowRecord* window = LookUpWindow(kBoxWindow);
    if (window == nullptr) return;
    HideMouse();
    const int row = window->InteriorTop + k - 1;
    PaintColor({window->InteriorLeft, row, window->InteriorRight, row}, colour);
    ShowMouse();
  }

  void MoveTo(int k) {
    Paint(current_, colours_[static_cast<std::size_t>(current_)]);
    current_ = k;
    Paint(current_, ActiveHighlightColor());
    armed_ = false;
  }

  // The next item after the highlighted one, round to the one before it,
  // whose first non-blank character is c (lower case as upper case).
  std::optional<int> Search(std::uint8_t c) const {
    if (c >= 0x60 && c <= 0x7F) c = static_cast<std::uint8_t>(c - 0x20);
    const auto matches = [&](int k) {
      const std::string_view text = items_[static_cast<std::size_t>(k - 1)];
      const std::size_t first = text.find_first_not_of(' ');
      return first != std::string_view::npos && static_cast<std::uint8_t>(text[first]) == c;
    };
    for (int k = current_ + 1; k <= ItemCount(); ++k) {
      if (matches(k)) return k;
    }
    for (int k = 1; k < current_; ++k) {
      if (matches(k)) return k;
    }
    return std::nullopt;
  }

  std::optional<Ending> KeyPass(terminal::KeyCode pressed) {
    mode_ = InputMode::Keyboard;
    const std::uint8_t ch = CharOf(pressed);
    if (const std::optional<int> match = Search(ch)) {
      MoveTo(*match);
      return std::nullopt;
    }
    const auto code = static_cast<std::int16_t>(pressed);
    // Any key with the character of Esc or Enter counts as that key.
    if (ch == CharOf(key::Esc)) return Ending{0, code};
    if (ch == CharOf(key::Enter)) return Ending{static_cast<std::int16_t>(current_), 0};
    if (ch != 0) return std::nullopt;
    const std::uint8_t scan = ScanOf(pressed);
    switch (scan) {
      case ScanOf(key::Home):
        MoveTo(1);
        break;
      case ScanOf(key::End):
        MoveTo(ItemCount());
        break;
      case ScanOf(key::Up):
        MoveTo(current_ - 1 < 1 ? ItemCount() : current_ - 1);
        break;
      case ScanOf(key::Down):
        MoveTo(current_ + 1 > ItemCount() ? 1 : current_ + 1);
        break;
      case ScanOf(key::Left):
        if (mask_ & kLeftEnds) return Ending{0, code};
        break;
      case ScanOf(key::Right):
        if (mask_ & kRightEnds) return Ending{0, code};
        break;
      default:
        if (scan >= ScanOf(key::F1) && scan <= ScanOf(key::F10) && (mask_ & (1u << (scan - ScanOf(key::F1))))) {
          return Ending{0, code};
        }
        break;
    }
    return std::nullopt;
  }

  std::optional<Ending> MousePass() {
    ShowMouse();
    const MouseReading mouse = MouseInWindow(kBoxWindow).value_or(MouseReading{});
    const bool left = (mouse.Buttons & kLeftButton) != 0;
    if (left && !armed_) mode_ = InputMode::Mouse;

    // A press on the screen's top line, left or right of the caller's range.
    if ((mask_ & kTopLineHook) && mouse.Place == MousePlace::Outside && mouse.Row == 0 && left &&
        mouse.Column >= 0 && mouse.Column < terminal::kColumns &&
        (mouse.Column < rangeFirst_ || mouse.Column > rangeLast_)) {
      return Ending{0, static_cast<std::int16_t>(mouse.Column)};
    }

    const int k = mouse.Place == MousePlace::Interior ? mouse.Row + 1 : 0;
    const bool overItem = k >= 1 && k <= ItemCount();
    if (!overItem && mode_ == InputMode::Mouse) {
      MoveToNone();
      return std::nullopt;
    }
    if (!left) {
      if (armed_) return Ending{static_cast<std::int16_t>(current_), 0};
      return std::nullopt;
    }
    if (!overItem) return std::nullopt;
    armed_ = true;
    if (k != current_) MoveTo(k);
    return std::nullopt;
  }

  void MoveToNone() {
    Paint(current_, colours_[static_cast<std::size_t>(current_)]);
    current_ = 0;
    armed_ = false;
  }

  std::span<const std::string> items_;
  std::array<std::uint8_t, kMaxItems + 1> colours_{};  // entry k: item k's own colour
  std::uint16_t mask_;
  std::int8_t rangeFirst_ = 0, rangeLast_ = 0;
  int current_ = 0;
  InputMode mode_ = InputMode::Keyboard;
  bool armed_ = false;
};

}  // namespace

void MenuBox(std::int16_t& Choice, std::int16_t& ExitKeys, std::int16_t& FrameStyle,
             std::int16_t& BoxColor, std::int16_t& ItemColor, std::int16_t& BoxLeft,
             std::int16_t& BoxTop, std::int16_t& ItemCount, std::span<const std::string> ItemList) {
  // Item counts outside 1 to 16, or a list without that many items: fail
  // before anything is drawn.
  if (ItemCount < 1 || ItemCount > kMaxItems ||
      ItemList.size() < static_cast<std::size_t>(ItemCount) + 1) {
    ShowMouse();
    Choice = -1;
    return;
  }

  const std::span<const std::string> items = ItemList.subspan(1, static_cast<std::size_t>(ItemCount));
  Box box(items, static_cast<std::uint8_t>(ItemColor), Choice, static_cast<std::uint16_t>(ExitKeys));

  KitState& kit = TheKit();
  const std::uint8_t previousWindow = kit.CurrentWindow;
  kit.CurrentWindow = kBoxWindow;

  const std::string_view title = std::string_view(ItemList[0]).substr(0, kMaxTitle);
  std::size_t longestItem = 0;
  for (const std::string& item : items) longestItem = std::max(longestItem, item.size());

  // The box is not clipped: one that does not lie wholly on the screen is
  // refused by OpenWindow, like an open slot.
  const Rectangle frame{BoxLeft, BoxTop, BoxLeft + static_cast<int>(std::min<std::size_t>(longestItem, 255)) + 3,
                        BoxTop + ItemCount + 1};
  HideMouse();
  if (!OpenWindow(kBoxWindow, frame, FrameStyle, static_cast<std::uint8_t>(BoxColor), title,
                  kit.SaveBuffer)) {
    ShowMouse();
    kit.CurrentWindow = previousWindow;
    Choice = -1;
    return;
  }
  WindowRecord& window = *LookUpWindow(kBoxWindow);
  window.TextColor = static_cast<std::uint8_t>(ItemColor);
  window.ClipFlag = 1;
  ClearWindow(kBoxWindow);
  box.Show();

  const Ending ending = box.Run();

  HideMouse();
  CloseWindow(kBoxWindow);
  ShowMouse();
  kit.CurrentWindow = previousWindow;
  Choice = ending.Choice;
  ExitKeys = ending.ExitKeys;
}

}  // namespace kit
