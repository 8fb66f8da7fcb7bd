// The keyboard buffer and the waits on it. Keys typed ahead are kept in
// order; mouse reports go on to the mouse state; a break is remembered.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>

#include "terminal/input.h"
#include "terminal/key_codes.h"

namespace terminal::keyboard {

// Where input comes from from now on (the terminal layer sets it at start;
// tests set a scripted one). Clears the buffer and the pending break.
void SetSource(std::unique_ptr<InputSource> source);

// Takes in what has arrived, without waiting; true when a key is buffered.
bool KeyWaiting();

// The next key in the buffer, without taking it out.
std::optional<KeyCode> PeekKey();

// Takes the next key out of the buffer; empty when there is none.
std::optional<KeyCode> TakeKey();

// Waits for a key and takes it out of the buffer. Empty when the input has
// ended, or when a break is pending and `stopOnBreak` is set.
std::optional<KeyCode> ReadKey(bool stopOnBreak = false);

// Number of keys in the buffer.
std::size_t Buffered();

// Throws away the keys typed ahead.
void FlushBuffer();

// Waits until something new arrives (a key going down, a mouse report that
// changes the mouse state, a break, the end of input) or the deadline passes.
enum class WaitResult { Input, Timeout, EndOfInput };
WaitResult WaitForInput(std::optional<TimePoint> deadline);

// Waits for the terminal's answer to a cursor position query (counted from
// 0) until the deadline; keys and reports that come meanwhile are taken in
// as always. Empty when no answer came in time or the input ended.
struct CursorPosition { int row = 0, column = 0; };
std::optional<CursorPosition> WaitForCursorReport(TimePoint deadline);

// What a wait outside the keyboard (a file that is slow to deliver) watches
// besides, so that a key or a break ends it: the input source's
// descriptor and the signal pipe's, -1 for each that is not there.
std::array<int, 2> WakeDescriptors();

// Ctrl-Break: pending once seen, until taken.
bool BreakPending();
bool TakeBreak();

// The input has ended (end of file, hang-up): no key will ever come again.
bool InputEnded();

TimePoint Now();

}  // namespace terminal::keyboard
