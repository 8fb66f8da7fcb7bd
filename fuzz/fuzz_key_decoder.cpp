// Fuzz target for the key decoder: the input is cut into reads that arrive
// at times the input itself chooses, with or without the keyboard protocol.
// Whatever comes, the decoder must not fault, must settle once its time is
// up, and must then decode a plain sequence as if nothing had come before.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "terminal/key_decoder.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckEvents(const std::vector<terminal::InputEvent>& events) {
  for (const terminal::InputEvent& e : events) {
    if (e.kind == terminal::InputEvent::Kind::Key) Check(e.key != 0);
    if (e.kind == terminal::InputEvent::Kind::Mouse) {
      Check(e.mouse.row >= -1 && e.mouse.row < 99999);
      Check(e.mouse.column >= -1 && e.mouse.column < 99999);
      Check((e.mouse.buttons & ~7) == 0);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace std::chrono_literals;
  terminal::KeyDecoder decoder;
  std::vector<terminal::InputEvent> events;
  terminal::TimePoint now = terminal::TimePoint{} + 1h;
  std::size_t i = 0;
  // An odd first byte: the terminal has answered the keyboard protocol
  // query, so the protocol's key forms are decoded too.
  if (size > 0 && (data[0] & 1)) {
    decoder.Feed("\x1b[?9u", now, events);
    events.clear();
  }
  while (i < size) {
    // One control byte: the length of the read (1-32), whether a cursor
    // query goes out before it, and how long after the last it comes.
    const std::uint8_t control = data[i++];
    const std::size_t length = std::min<std::size_t>(size - i, control % 32u + 1u);
    if (control & 0x20) decoder.ExpectCursorReport();
    now += std::chrono::milliseconds((control >> 6) * 30);
    if (control & 0x10) decoder.Expire(now, events);
    decoder.Feed(std::string_view(reinterpret_cast<const char*>(data + i), length), now, events);
    i += length;
    if (const auto deadline = decoder.Deadline()) Check(*deadline > now);
    CheckEvents(events);
    events.clear();
  }
  now += 1s;
  decoder.Expire(now, events);
  CheckEvents(events);
  Check(!decoder.Deadline().has_value());
  events.clear();
  decoder.Feed("\x1b[A", now, events);
  Check(events.size() == 1 && events[0].kind == terminal::InputEvent::Kind::Key &&
        events[0].key == terminal::key::Up);
  return 0;
}
