#include "terminal/terminal_features.h"

#include "terminal/terminfo.h"

namespace platform {
namespace {

struct Family {
  std::string_view prefix;  // TERM starts with it
  TerminalFeatures features;
};

// cursorShapes, mouse, backgroundErase, savesModes, keyboardProtocol,
// altSendsEscape, alternateScreen
constexpr TerminalFeatures kXterm{true, true, true, true, true, true, true};
constexpr Family kFamilies[] = {
    {"xterm", kXterm},
    {"tmux", {true, true, true, false, false, false, true}},
    {"screen", {true, true, false, false, false, false, true}},
    {"rxvt", {true, true, true, false, false, false, true}},
    {"vte", {true, true, true, false, false, false, true}},
    {"gnome", {true, true, true, false, false, false, true}},
    {"konsole", {true, true, true, false, false, false, true}},
    {"st-", {true, true, true, false, false, false, true}},
    {"foot", {true, true, true, false, true, false, true}},
    {"alacritty", {true, true, true, false, true, false, true}},
    {"kitty", {true, true, true, false, true, false, true}},
    {"xterm-kitty", {true, true, true, false, true, false, true}},
    {"wezterm", {true, true, true, false, true, false, true}},
    {"ghostty", {true, true, true, false, true, false, true}},
    {"xterm-ghostty", {true, true, true, false, true, false, true}},
    {"contour", {true, true, true, false, true, false, true}},
    {"linux", {false, false, true, false, false, false, false}},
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
  TerminalFeatures features = best != nullptr ? best->features : TerminalFeatures{};
  if (!entryFound) return kXterm;  // the built-in description is an xterm
  if (terminfo::Flag("bce")) features.backgroundErase = true;
  if (!terminfo::String("kmous").empty()) features.mouse = true;
  if (!terminfo::String("Ss").empty()) features.cursorShapes = true;
  return features;
}

}  // namespace platform
