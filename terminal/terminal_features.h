// What each terminal family offers beyond what its terminfo entry says:
// one table that every decision about the user's terminal reads.
#pragma once

#include <string_view>

namespace terminal {

struct TerminalFeatures {
  bool cursorShapes = false;      // DECSCUSR (CSI n SP q)
  bool mouse = false;             // reports the mouse in X10 and SGR form
  bool backgroundErase = false;   // erases with the current background (bce)
  bool savesModes = false;        // XTSAVE / XTRESTORE of private modes
  bool keyboardProtocol = false;  // may offer the progressive keyboard protocol (CSI u)
  bool altSendsEscape = false;    // mode 1036: Alt sends ESC before the key
  // What takes the normal screen back where a child left the alternate
  // one on, keeping the normal screen's text: xterm and the multiplexers
  // clear only the alternate screen on a 1047 reset, rxvt clears whichever
  // screen shows (and its 1049 reset moves the cursor), but switches back
  // plainly on a 47 reset. Empty: nothing is sent.
  std::string_view normalScreen = {};
};

// The features of the terminal that TERM names; `entryFound` false when
// the machine has no terminfo entry for it and the built-in xterm-compatible
// description stands in. Terminfo adds what its entry says (bce, kmous).
TerminalFeatures FeaturesOf(std::string_view term, bool entryFound);

}  // namespace terminal
