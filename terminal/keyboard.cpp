// The keyboard buffer: keys typed ahead, in order, taken in from the input
// source whenever somebody looks; mouse reports go on to the mouse state,
// a break is kept pending, the end of input is remembered.
#include "terminal/keyboard.h"

#include <deque>
#include <utility>
#include <vector>

#include "terminal/mouse.h"
#include "terminal/signals.h"

namespace terminal::keyboard {

namespace {

// More keys than anybody types ahead. Once the buffer holds this many, a
// look without waiting reads nothing more, so a flood waits in the terminal
// rather than being lost (the buffer grows by at most one read past it);
// only a wait that must see something new reads on, and drops those keys.
constexpr std::size_t kBufferLimit = 4096;

// Where input comes from until a source is set: nothing, for good, so a
// program without input never waits for it.
class EndedInput final : public InputSource {
 public:
  void Read(bool, std::optional<TimePoint>, std::vector<InputEvent>& out) override {
    out.push_back(InputEvent::Of(InputEvent::Kind::EndOfInput));
  }
  TimePoint Now() override { return Clock::now(); }
};

struct Keyboard {
  std::unique_ptr<InputSource> source = std::make_unique<EndedInput>();
  std::deque<KeyCode> buffer;
  bool breakPending = false;
  bool ended = false;
  std::optional<CursorPosition> cursorReport;
  std::vector<InputEvent> events;  // reused between reads
};

Keyboard& TheKeyboard() {
  static Keyboard keyboard;
  return keyboard;
}

// Reads from the source and takes in what came. True when something new
// came that a wait for input ends on.
bool Pump(bool wait, std::optional<TimePoint> deadline) {
  Keyboard& kb = TheKeyboard();
  const bool full = kb.buffer.size() >= kBufferLimit;
  if (full && !wait) return false;
  kb.events.clear();
  kb.source->Read(wait, deadline, kb.events);
  bool fresh = false;
  for (const InputEvent& event : kb.events) {
    switch (event.kind) {
      case InputEvent::Kind::Key:
        if (!full) kb.buffer.push_back(event.key);  // one read may go past the limit
        fresh = true;
        break;
      case InputEvent::Kind::KeyDown:
        fresh = true;
        break;
      case InputEvent::Kind::Mouse:
        if (mouse::Update(event.mouse)) fresh = true;
        break;
      case InputEvent::Kind::CursorReport:
        kb.cursorReport = CursorPosition{event.row, event.column};
        break;
      case InputEvent::Kind::Break:
        kb.breakPending = true;
        fresh = true;
        break;
      case InputEvent::Kind::Resize:
      case InputEvent::Kind::KeyboardProtocol:
        break;  // the terminal layer's business; nothing for the keyboard
      case InputEvent::Kind::EndOfInput:
        kb.ended = true;
        break;
    }
  }
  return fresh;
}

bool DeadlinePassed(std::optional<TimePoint> deadline) {
  return deadline && TheKeyboard().source->Now() >= *deadline;
}

}  // namespace

void SetSource(std::unique_ptr<InputSource> source) {
  Keyboard& kb = TheKeyboard();
  kb.source = source ? std::move(source) : std::make_unique<EndedInput>();
  kb.buffer.clear();
  kb.breakPending = false;
  kb.ended = false;
  kb.cursorReport.reset();
}

bool KeyWaiting() {
  Pump(false, std::nullopt);
  return !TheKeyboard().buffer.empty();
}

// A key at the front of the buffer is the next one whatever has arrived
// since; only an empty buffer needs a look.
std::optional<KeyCode> PeekKey() {
  if (TheKeyboard().buffer.empty() && !KeyWaiting()) return std::nullopt;
  return TheKeyboard().buffer.front();
}

std::optional<KeyCode> TakeKey() {
  const std::optional<KeyCode> key = PeekKey();
  if (key) TheKeyboard().buffer.pop_front();
  return key;
}

std::optional<KeyCode> ReadKey(bool stopOnBreak) {
  Keyboard& kb = TheKeyboard();
  Pump(false, std::nullopt);
  for (;;) {
    if (!kb.buffer.empty()) {
      const KeyCode key = kb.buffer.front();
      kb.buffer.pop_front();
      return key;
    }
    if ((stopOnBreak && kb.breakPending) || kb.ended) return std::nullopt;
    Pump(true, std::nullopt);
  }
}

std::size_t Buffered() { return TheKeyboard().buffer.size(); }

void FlushBuffer() {
  Pump(false, std::nullopt);
  TheKeyboard().buffer.clear();
}

WaitResult WaitForInput(std::optional<TimePoint> deadline) {
  for (;;) {
    if (TheKeyboard().ended) return WaitResult::EndOfInput;
    if (DeadlinePassed(deadline)) return WaitResult::Timeout;
    if (Pump(true, deadline)) return WaitResult::Input;
  }
}

std::optional<CursorPosition> WaitForCursorReport(TimePoint deadline) {
  Keyboard& kb = TheKeyboard();
  kb.cursorReport.reset();
  for (;;) {
    Pump(!kb.cursorReport, deadline);
    if (kb.cursorReport || kb.ended || DeadlinePassed(deadline)) break;
  }
  return std::exchange(kb.cursorReport, std::nullopt);
}

std::array<int, 2> WakeDescriptors() {
  const int source = TheKeyboard().source->Descriptor();
  return {source, source >= 0 ? signals::WakeFd() : -1};
}

bool BreakPending() {
  Pump(false, std::nullopt);
  return TheKeyboard().breakPending;
}

bool TakeBreak() {
  const bool pending = BreakPending();
  TheKeyboard().breakPending = false;
  return pending;
}

bool InputEnded() { return TheKeyboard().ended; }

TimePoint Now() { return TheKeyboard().source->Now(); }

}  // namespace terminal::keyboard
