// Scripted input: events delivered in time order on a clock of its own.
#include "tests/support/scripted_input.h"

#include <algorithm>

namespace test_support {

using terminal::InputEvent;
using terminal::KeyCode;
using terminal::TimePoint;

ScriptedInput::ScriptedInput() : start_(TimePoint{} + std::chrono::hours(1)), now_(start_) {}

void ScriptedInput::Key(KeyCode key) { Event(InputEvent::OfKey(key)); }

void ScriptedInput::KeyAt(std::chrono::milliseconds at, KeyCode key) {
  EventAt(at, InputEvent::OfKey(key));
}

void ScriptedInput::Event(InputEvent event) {
  EventAt(std::chrono::duration_cast<std::chrono::milliseconds>(now_ - start_), event);
}

void ScriptedInput::EventAt(std::chrono::milliseconds at, InputEvent event) {
  const TimePoint when = start_ + at;
  // After every event of the same time or earlier, so equal times keep
  // the order they were given in.
  const auto place = std::upper_bound(events_.begin(), events_.end(), when,
                                      [](TimePoint t, const Scheduled& s) { return t < s.at; });
  // With events at 10 and 20 ms, a new one for 10 ms goes in between them.
  events_.insert(place, Scheduled{when, event});
}

void ScriptedInput::Read(bool wait, std::optional<TimePoint> deadline, std::vector<InputEvent>& out) {
  auto deliverDue = [&] {
    // events_ is in time order, so the due events are a prefix that ends at the first later one.
    const auto due = std::find_if(events_.begin(), events_.end(),
                                  [&](const Scheduled& s) { return s.at > now_; });
    for (auto it = events_.begin(); it != due; ++it) out.push_back(it->event);
    const bool any = due != events_.begin();
    events_.erase(events_.begin(), due);
    return any;
  };
  if (deliverDue() || !wait) return;
  if (events_.empty()) {
    if (!deadline) {
      out.push_back(InputEvent::Of(InputEvent::Kind::EndOfInput));
    } else {
      now_ = std::max(now_, *deadline);
    }
    return;
  }
  if (!deadline || events_.front().at <= *deadline) {
    // Jumps the clock rather than sleeping. At 0 with events at 50, 50 and 80 ms and a deadline of
    // 60, the clock goes to 50 and both events at 50 come out; the next such wait ends at 60 with
    // nothing.
    now_ = events_.front().at;
    deliverDue();
  } else {
    // max keeps the clock from running back when the deadline has already passed.
    now_ = std::max(now_, *deadline);
  }
}

}  // namespace test_support
