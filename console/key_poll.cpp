// PollKey and Pause: the keyboard without the line editor.
#include "console/key_poll.h"

#include <chrono>

#include "console/console.h"
#include "console/key_classes.h"
#include "console/program.h"
#include "console/screen_writer.h"
#include "console/text.h"
#include "terminal/keyboard.h"
#include "terminal/mouse.h"

namespace console {

namespace {

namespace keyboard = terminal::keyboard;

// The PC timer ticks 1,193,182 / 65,536 times a second (about 18.2).
constexpr std::int64_t kTimerHz = 1193182;
constexpr std::int64_t kTimerDivisor = 65536;
constexpr std::int32_t kLongestTimedPause = 131071;

std::chrono::nanoseconds TicksToTime(std::int64_t ticks) {
  const std::int64_t units = ticks * kTimerDivisor;  // seconds times kTimerHz
  const std::int64_t whole = units / kTimerHz;
  const std::int64_t rest = units % kTimerHz;
  return std::chrono::seconds(whole) + std::chrono::nanoseconds(rest * 1'000'000'000 / kTimerHz);
}

bool SameMouse(const terminal::mouse::State& a, const terminal::mouse::State& b) {
  return a.known == b.known && a.row == b.row && a.column == b.column && a.buttons == b.buttons;
}

}  // namespace

Text PollKey() {
  detail::SyncCursor();
  if (!keyboard::KeyWaiting()) {
    // No key will ever come again: the program ends as EndProgram does.
    if (keyboard::InputEnded()) EndProgram();
    return {};
  }
  const auto key = keyboard::TakeKey();
  if (!key || key_classes::IsBreak(*key)) return {};
  const auto k = key_classes::Classify(*key);
  if (!k.extended) return Text(1, static_cast<char>(k.code));
  if (k.code != 0 && key_classes::IsReportedExtendedKey(k.code)) {
    return Text{'\0', static_cast<char>(k.code)};
  }
  return {};  // any other extended key is thrown away
}

std::int64_t PauseTicks(std::int32_t seconds) {
  if (seconds < 1 || seconds > kLongestTimedPause) return 0;
  // 18 ticks a second, and a fifth of the seconds rounded to the nearest
  // whole tick for the 0.2 (a fifth never ends in a half).
  return std::int64_t{18} * seconds + (std::int64_t{seconds} * 2 + 5) / 10;
}

void Pause(std::int32_t seconds) {
  TheConsole().KeyboardWatch = true;
  detail::SyncCursor();
  // Keys already typed do not end the wait: take them in first.
  keyboard::KeyWaiting();
  const std::int64_t ticks = PauseTicks(seconds);
  std::optional<terminal::TimePoint> deadline;
  if (ticks > 0) deadline = keyboard::Now() + TicksToTime(ticks);
  const std::size_t buffered = keyboard::Buffered();
  const bool breakPending = keyboard::BreakPending();
  auto mouse = terminal::mouse::Current();
  for (;;) {
    if (keyboard::WaitForInput(deadline) != keyboard::WaitResult::Input) return;
    // Anything new but a mouse report is a key going down.
    const auto nowMouse = terminal::mouse::Current();
    if (SameMouse(mouse, nowMouse) || keyboard::Buffered() != buffered ||
        keyboard::BreakPending() != breakPending) {
      return;
    }
    mouse = nowMouse;
  }
}

void WaitForKey() {
  detail::SyncCursor();
  while (!keyboard::KeyWaiting()) {
    if (keyboard::WaitForInput(std::nullopt) == keyboard::WaitResult::EndOfInput) return;
  }
}

}  // namespace console
