// What each terminal family offers beyond what its terminfo entry says:
// one table that every decision about the user's terminal reads.
#pragma once

#include <string_view>

namespace platform {

struct TerminalFeatures {
  bool cursorShapes = false;      // DECSCUSR (CSI n SP q)
  bool mouse = false;             // reports the mouse in X10 and SGR form
  bool backgroundErase = false;   // erases with the current background (bce)
  bool savesModes = false;        // XTSAVE / XTRESTORE of private modes
  bool keyboardProtocol = false;  // may offer the progressive keyboard protocol (CSI u)
  bool altSendsEscape = false;    // mode 1036: Alt sends ESC before the key
  bool alternateScreen = false;   // a child may switch to the alternate screen
};

// The features of the terminal that TERM names; `entryFound` false when
// the machine has no terminfo entry for it and the built-in xterm-compatible
// description stands in. Terminfo adds what its entry says (bce, kmous).
TerminalFeatures FeaturesOf(std::string_view term, bool entryFound);

}  // namespace platform
