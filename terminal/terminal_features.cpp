// The table of terminal families and what each offers.
#include "terminal/terminal_features.h"

#include "terminal/terminfo.h"

namespace terminal {
namespace {

struct Family {
  std::string_view prefix;  // TERM starts with it
  TerminalFeatures features;
};

constexpr std::string_view kLeaveAlternateScreen = "\x1b[?1047l";
// rxvt's 1047 reset erases the screen in front, the normal one too.
constexpr std::string_view kPlainNormalScreen = "\x1b[?47l";

constexpr TerminalFeatures kXterm{.cursorShapes = true, .mouse = true, .backgroundErase = true,
                                  .savesModes = true, .keyboardProtocol = true, .altSendsEscape = true,
                                  .normalScreen = kLeaveAlternateScreen};
// Today's emulators: xterm's modes but not its saving of them, and Alt
// sends Esc without being asked.
constexpr TerminalFeatures kEmulator{.cursorShapes = true, .mouse = true, .backgroundErase = true,
                                     .keyboardProtocol = true, .normalScreen = kLeaveAlternateScreen};
constexpr TerminalFeatures kRxvt{.cursorShapes = true, .mouse = true, .backgroundErase = true,
                                 .keyboardProtocol = true, .normalScreen = kPlainNormalScreen};
// The multiplexers (screen, tmux) erase with the default background.
constexpr TerminalFeatures kMultiplexer{.cursorShapes = true, .mouse = true, .keyboardProtocol = true,
                                        .normalScreen = kLeaveAlternateScreen};
constexpr TerminalFeatures kLinuxConsole{.backgroundErase = true};

constexpr Family kFamilies[] = {
    {"xterm", kXterm},
    {"tmux", kMultiplexer},
    {"screen", kMultiplexer},
    {"rxvt", kRxvt},
    {"vte", kEmulator},
    {"gnome", kEmulator},
    {"konsole", kEmulator},
    {"st-", kEmulator},
    {"foot", kEmulator},
    {"alacritty", kEmulator},
    {"kitty", kEmulator},
    {"xterm-kitty", kEmulator},
    {"wezterm", kEmulator},
    {"ghostty", kEmulator},
    {"xterm-ghostty", kEmulator},
    {"contour", kEmulator},
    {"linux", kLinuxConsole},
};

}  // namespace

TerminalFeatures FeaturesOf(std::string_view term, bool entryFound) {
  // The longest prefix that matches: xterm-kitty is kitty, not xterm.
  const Family* best = nullptr;
  for (const Family& family : kFamilies) {
    if (term.substr(0, family.prefix.size()) == family.prefix &&
        (best == nullptr || family.prefix.size() > best->prefix.size())) {
      best = &family;
    }
  }
  // A name with no entry is an xterm-compatible terminal. Any other
  // terminal has only what terminfo says, and the keyboard protocol is
  // asked for (a terminal that does not know the query ignores it).
  if (!entryFound) return best != nullptr ? best->features : kXterm;
  TerminalFeatures features = best != nullptr ? best->features : TerminalFeatures{.keyboardProtocol = true};
  if (terminfo::Flag("bce")) features.backgroundErase = true;
  if (!terminfo::String("kmous").empty()) features.mouse = true;
  if (!terminfo::String("Ss").empty()) features.cursorShapes = true;
  return features;
}

}  // namespace terminal
