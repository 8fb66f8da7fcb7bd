// Puts the screen on the user's terminal and reads its input. The terminal
// is the controlling terminal (/dev/tty, also when standard input or output
// is redirected); without one, the screen lives in memory only.
#pragma once

#include <string>
#include <string_view>

namespace terminal::tty {

// Takes over the terminal: terminfo (or the built-in xterm-compatible
// description where TERM names no entry), raw mode with signals off, the
// signal handlers that put the terminal back on every way out, and the
// input source of the keyboard layer (the terminal, or standard input read
// as bytes when `keysFromStdin`). No TERM, TERM=dumb or a terminal without
// cursor addressing: a message that says what to set, and exit status 1.
// No alternate screen, no clearing, no query: cells are sent only once the
// program has written them (and the earlier lines moved into the
// scrollback first where the program asked for it, KeepEarlierLines).
void Start(bool keysFromStdin);

// For a program that takes the whole screen: with the first frame that
// shows a cell of its own, what the terminal shows moves up into the
// terminal's scrollback, as a terminal's own clear does where it keeps
// history, so that the lines printed before the program can be scrolled
// back to after it. Line feeds, as many as the terminal has rows, from
// where its cursor stands: those down to the last row move the cursor,
// the rest scroll the lines above it, from the top down to the cursor's
// own, into the history, whatever the terminal's size, without asking it
// where the cursor is. Then the screen is erased and drawn whole. Nothing
// without a terminal.
void KeepEarlierLines();

// True while a real terminal is attached.
bool Active();

// A mode switched on while the program has the terminal: `set` goes out
// with the next frame and again whenever the program takes the terminal
// back (after a child, after a stop); `undo` on every way it lets go of it
// (a child, a stop, the end, a signal), the modes undone in reverse order.
void AddMode(std::string_view set, std::string_view undo);

// Asks the terminal where its cursor stands, where that is not known yet
// (at the start, after a child program), and puts the screen's hardware
// cursor there; waits at most half a second for the answer. For output
// that continues where the terminal's cursor is; nothing is asked where
// the program places the cursor itself.
void LocateCursor();

// Sends what changed since the last frame, in one write.
void Flush();

// Sets the terminal aside for a child program (frame flushed, modes back
// as they were) and takes it back afterwards: raw mode again, the modes a
// child may have left (mouse reporting, the alternate screen) off, and a
// full repaint at the next frame.
void Suspend();
void Resume();

// After a child program, before the program draws again: one line of text
// (code page 437, shown as its glyphs) on the terminal where the child left
// the cursor, at the start of a line of its own, as the child's own output
// would stand, so that what the child left stays in view. Where the
// terminal has answered in this run, its cursor's column is asked (CR and
// erase-line then do, from any column); a terminal that has not is asked
// nothing, so one that never answers costs no wait, and one that does not
// answer in time is asked no more. False, and nothing written, without a
// terminal or once the program has drawn since the child.
bool WriteLineAfterChild(std::string_view cp437);

// The process group of the child program that has the terminal now (0:
// none): a way out of this program through a signal ends it first.
void SetForegroundJob(int group);

// Mouse reporting (any motion, SGR form) on or off.
void SetMouseTracking(bool on);

// Puts the terminal back as it was: the cursor shown on a fresh line below
// what the program wrote, its shape and every mode as before. Called on
// every way out; safe to call more than once.
void Stop();

// Whether standard input and output are the terminal (else redirected).
bool StandardInputIsTerminal();
bool StandardOutputIsTerminal();

// Bytes to standard output as they are (redirected output). Output closed
// at the other end (EPIPE) puts the terminal back and ends the program.
void WriteStandardOutput(std::string_view bytes);

}  // namespace terminal::tty
