// A model of a terminal's modes, replayed from the bytes a program wrote:
// DEC private modes set and reset (CSI ? Pm h / l), saved and restored
// (XTSAVE CSI ? Pm s, XTRESTORE CSI ? Pm r), the alternate screens (47,
// 1047, 1049), the keypad mode (ESC = / ESC >), the cursor shape (DECSCUSR)
// and the progressive keyboard protocol's stack (CSI > flags u push, CSI <
// n u pop, CSI = flags ; how u set). Fed everything a program wrote from
// its start to its end, it tells which modes are no longer as they were
// before the start, whichever way the program ended.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

class TerminalModes {
 public:
  // The user's terminal before the program: autowrap (7) and the cursor
  // (25) on, everything else off, the keypad numeric, the user's cursor
  // shape, no keyboard protocol flags. `savesModes`: the terminal keeps
  // XTSAVE / XTRESTORE (xterm); elsewhere both are ignored.
  explicit TerminalModes(bool savesModes = true);

  // A private mode the user had set before the program (a start state
  // other than the defaults).
  void StartWith(int mode, bool on);

  // The terminal reads these bytes (any split: a sequence may span calls).
  void Feed(std::string_view bytes);

  // Each mode that is not as it was before the start, named as "?1003 on",
  // "?7 off", "keypad application", "cursor shape 4", "keyboard flags
  // pushed 1"; empty where the terminal is as it was.
  std::vector<std::string> Changed() const;

  // A private mode now (its default where nothing touched it).
  bool Private(int mode) const;
  bool AlternateScreen() const;

 private:
  void Sequence(char final);
  void PrivateSequence(char final);

  enum class State { Ground, Escape, Csi, String, StringEscape };
  State state_ = State::Ground;
  std::string params_;         // parameter and intermediate bytes of the CSI
  bool savesModes_;
  std::map<int, bool> start_;  // modes the user set before the program
  std::map<int, bool> modes_;  // modes touched since
  std::map<int, bool> saved_;  // XTSAVE's slots
  bool keypadApplication_ = false;
  int cursorShape_ = 0;        // DECSCUSR; 0 the user's own
  std::vector<int> keyboardFlags_;  // the protocol's stack, the top last
};

}  // namespace test_support
