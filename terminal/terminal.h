// Puts the screen on the user's terminal and reads its input. The terminal
// is the controlling terminal (/dev/tty, also when standard input or output
// is redirected); without one, the screen lives in memory only.
#pragma once

#include <string_view>

namespace platform::terminal {

// Takes over the terminal: terminfo, raw mode with signals off, the signal
// handlers that put the terminal back on every way out, and the input
// source of the keyboard layer (the terminal, or standard input read as
// bytes when `keysFromStdin`). TERM=dumb or a terminal without cursor
// addressing: a clear message and exit status 1. No alternate screen, no
// clearing: cells are sent only once the program has written them.
void Start(bool keysFromStdin);

// True while a real terminal is attached.
bool Active();

// Sends what changed since the last frame, in one write.
void Flush();

// Sets the terminal aside for a child program (frame flushed, modes back
// as they were) and takes it back afterwards: raw mode again, the cursor
// position read back into the screen's hardware cursor, and a full repaint
// at the next frame.
void Suspend();
void Resume();

// Mouse reporting (any motion, SGR form) on or off.
void SetMouseTracking(bool on);

// Puts the terminal back as it was: modes, cursor visibility and shape.
// Called on every way out; safe to call more than once.
void Stop();

// Whether standard input and output are the terminal (else redirected).
bool StandardInputIsTerminal();
bool StandardOutputIsTerminal();

// Bytes to standard output as they are (redirected output).
void WriteStandardOutput(std::string_view bytes);

// Bytes for the user where no screen cell can hold them (a message before
// the screen exists, such as the TERM=dumb refusal): written as they are.
void WriteRaw(std::string_view bytes);

// Clears the user's terminal for a line-mode program (the command
// interpreter's CLS): terminfo's clear string where standard output is a
// terminal, ANSI home and erase where terminfo has none; nothing when
// standard output is redirected.
void ClearTerminal();

}  // namespace platform::terminal
