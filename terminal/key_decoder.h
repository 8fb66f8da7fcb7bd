// Terminal input bytes -> PC key codes, mouse reports and the terminal's
// answers. The decoder is the grammar of escape sequences: a state machine
// that takes each sequence whole, with an explicit partial-match state, and
// only then asks the key table (key_table.h) what a whole sequence means.
// It is given bytes and the time and never reads a clock, so the Esc
// timeout is a plain test. Unknown or broken sequences are dropped whole;
// UTF-8 becomes CP437 bytes (a character CP437 lacks gives nothing). Once
// the terminal has answered the keyboard protocol query, keys in the
// protocol's forms (CSI number ; modifiers u) give the same PC codes.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "terminal/input.h"

namespace terminal {

class KeyDecoder {
 public:
  KeyDecoder();
  ~KeyDecoder();
  KeyDecoder(const KeyDecoder&) = delete;
  KeyDecoder& operator=(const KeyDecoder&) = delete;

  // How long a lone Esc (or a sequence cut short) waits for the rest.
  static constexpr std::chrono::milliseconds kEscTimeout{50};

  // Adds a terminfo key string (kf1, khome, ...) to the table.
  void AddSequence(std::string_view bytes, KeyCode key);

  // Decodes the bytes that arrived at `now`, appending what they complete.
  void Feed(std::string_view bytes, TimePoint now, std::vector<InputEvent>& out);

  // A partial sequence whose time is up at `now` is settled (a lone Esc is
  // the Esc key; anything else is dropped).
  void Expire(TimePoint now, std::vector<InputEvent>& out);

  // When the pending partial sequence times out; empty when none is pending.
  std::optional<TimePoint> Deadline() const;

  // A cursor position query has been sent: the next CSI row;col R is its
  // answer (a CursorReport), not the Shift-F3 or Ctrl-F3 that some
  // terminals send in the same form. Without a query outstanding only the
  // unambiguous CSI ? row;col R is a report.
  void ExpectCursorReport();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace terminal
