// The trace for bug reports, opt-in with VORN_TRACE=FILE: one line for
// each run of input bytes with the events it became, one for each frame
// with its size, so that an unknown key or a strange screen can be
// reported. It never holds more than the screen shows: a frame's size, not
// its bytes, and at most a screen line of each input run.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "terminal/input.h"

namespace terminal::trace {

// Opens the file VORN_TRACE names, where it is set: created with mode 600,
// or an existing regular file of the user's own, appended to; never
// through a symbolic link. Anything else (a directory, a FIFO, a device, a
// link, another user's file, a path that cannot be written) gets a message
// on standard error and the program runs untraced; the message is repeated
// at Close, once the screen has been given back.
void Open();

bool Active();

// A run of input bytes that arrived at `now`, with the events it became
// (none: a sequence not known, or one not complete yet).
void Input(std::string_view bytes, TimePoint now, std::span<const InputEvent> events);

// Events that a deadline gave, with no bytes (a lone Esc after its timeout).
void Expired(TimePoint now, std::span<const InputEvent> events);

// A frame of `bytes` bytes went to the terminal.
void Frame(std::size_t bytes);

// Ends the trace; repeats Open's message where there was one.
void Close();

// The line that tells an event (for the trace and its tests).
std::string EventText(const InputEvent& event);

}  // namespace terminal::trace
