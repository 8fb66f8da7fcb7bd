/*
 * Walks a program's output one byte at a time through a small state machine and keeps only what
 * changes the modes. Feed collects the bytes of a CSI sequence in params_ and hands its final byte
 * to Sequence, which passes those marked with ? on to PrivateSequence. Changed then compares the
 * modes touched with the start state, falling back to the defaults for modes that StartWith never
 * set.
 */
#include "tests/support/terminal_modes.h"

#include <algorithm>
#include <cstdlib>

namespace test_support {
namespace {

constexpr char kEsc = '\x1b';

bool IsAlternateScreen(int mode) { return mode == 47 || mode == 1047 || mode == 1049; }

// Defaults of a freshly started terminal: autowrap and the cursor shown.
bool DefaultOf(int mode) { return mode == 7 || mode == 25; }

// Numbers of "1;7;1036" (an empty field is 0).
std::vector<int> Numbers(std::string_view text) {
  std::vector<int> numbers;
  int value = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      // The cap keeps a long run of digits from overflowing: the next step is at most 10000009.
      value = std::min(value * 10 + (c - '0'), 1000000);
    } else if (c == ';') {
      numbers.push_back(value);
      value = 0;
    }
  }
  // The last field has no ; after it. Even empty text gives one 0, so callers may use front().
  numbers.push_back(value);
  return numbers;
}

}  // namespace

TerminalModes::TerminalModes(bool savesModes) : savesModes_(savesModes) {}

void TerminalModes::StartWith(int mode, bool on) {
  // Recorded in both maps: start_ is what Changed compares with, modes_ is the state that the
  // bytes go on to alter.
  start_[mode] = on;
  modes_[mode] = on;
}

bool TerminalModes::Private(int mode) const {
  if (const auto it = modes_.find(mode); it != modes_.end()) return it->second;
  return DefaultOf(mode);
}

bool TerminalModes::AlternateScreen() const { return Private(47) || Private(1047) || Private(1049); }

void TerminalModes::Feed(std::string_view bytes) {
  for (char c : bytes) {
    switch (state_) {
      case State::Ground:
        if (c == kEsc) state_ = State::Escape;
        break;
      case State::Escape:
        state_ = State::Ground;
        if (c == '[') {
          params_.clear();
          state_ = State::Csi;
        } else if (c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X') {
          state_ = State::String;  // OSC, DCS, APC, PM, SOS: skipped to their end
        } else if (c == '=') {
          keypadApplication_ = true;  // DECKPAM
        } else if (c == '>') {
          keypadApplication_ = false;  // DECKPNM
        } else if (c == 'c') {
          // RIS: everything to the terminal's defaults.
          modes_.clear();
          saved_.clear();
          keypadApplication_ = false;
          cursorShape_ = 0;
          keyboardFlags_.clear();
        } else if (c == kEsc) {
          state_ = State::Escape;
        }
        break;
      case State::Csi:
        // The final byte is not added to params_: for CSI ?25l, params_ holds ?25 and Sequence
        // gets the l.
        if (c >= 0x40 && c <= 0x7E) {
          state_ = State::Ground;
          Sequence(c);
        } else if (c == kEsc) {
          state_ = State::Escape;  // a sequence cut short
        } else {
          params_ += c;
        }
        break;
      case State::String:
        if (c == '\a') state_ = State::Ground;
        if (c == kEsc) state_ = State::StringEscape;
        break;
      case State::StringEscape:
        // Only a backslash after the ESC ends the string here; after another byte the string goes
        // on.
        state_ = c == '\\' ? State::Ground : State::String;
        break;
    }
  }
}

void TerminalModes::Sequence(char final) {
  if (!params_.empty() && params_[0] == '?') return PrivateSequence(final);
  // The space before q is an intermediate byte and comes last in params_: a 4 and a space give
  // shape 4, a lone space gives 0.
  if (final == 'q' && !params_.empty() && params_.back() == ' ') {
    cursorShape_ = Numbers(std::string_view(params_).substr(0, params_.size() - 1)).front();  // DECSCUSR
    return;
  }
  if (final != 'u' || params_.empty()) return;
  const std::vector<int> numbers = Numbers(std::string_view(params_).substr(1));
  switch (params_[0]) {
    case '>':  // push
      keyboardFlags_.push_back(numbers.front());
      break;
    case '<': {  // pop n (default 1)
      // A missing or zero count pops one; popping 3 from a stack of 2 empties it.
      const std::size_t n = std::max(numbers.front(), 1);
      keyboardFlags_.resize(keyboardFlags_.size() - std::min(n, keyboardFlags_.size()));
      break;
    }
    case '=': {  // set the top's flags: 1 all, 2 these bits on, 3 these bits off
      if (keyboardFlags_.empty()) keyboardFlags_.push_back(0);
      const int how = numbers.size() > 1 ? numbers[1] : 1;
      int& top = keyboardFlags_.back();
      // With the top at 5 and flags 3: how 1 gives 3, how 2 gives 7, how 3 gives 4.
      top = how == 2 ? top | numbers[0] : how == 3 ? top & ~numbers[0] : numbers[0];
      break;
    }
    default:
      break;
  }
}

void TerminalModes::PrivateSequence(char final) {
  const std::vector<int> numbers = Numbers(std::string_view(params_).substr(1));
  for (int mode : numbers) {
    switch (final) {
      case 'h':
      case 'l':
        if (IsAlternateScreen(mode)) {
          // One alternate screen, whichever of the three switched it.
          for (int alternate : {47, 1047, 1049}) modes_[alternate] = final == 'h';
        } else {
          modes_[mode] = final == 'h';
        }
        break;
      case 's':  // XTSAVE
        // Private supplies the default for an untouched mode, so a restore can bring that back
        // too.
        if (savesModes_) saved_[mode] = Private(mode);
        break;
      case 'r':  // XTRESTORE: a mode never saved stays as it is
        if (const auto it = saved_.find(mode); savesModes_ && it != saved_.end()) modes_[mode] = it->second;
        break;
      default:
        break;
    }
  }
}

std::vector<std::string> TerminalModes::Changed() const {
  std::vector<std::string> changed;
  for (const auto& [mode, on] : modes_) {
    // One switch sets all three of these modes, so they are reported once, further down.
    if (IsAlternateScreen(mode)) continue;
    const auto it = start_.find(mode);
    const bool before = it != start_.end() ? it->second : DefaultOf(mode);
    if (on != before) changed.push_back("?" + std::to_string(mode) + (on ? " on" : " off"));
  }
  if (AlternateScreen()) changed.push_back("alternate screen");
  if (keypadApplication_) changed.push_back("keypad application");
  if (cursorShape_ != 0) changed.push_back("cursor shape " + std::to_string(cursorShape_));
  if (!keyboardFlags_.empty()) {
    changed.push_back("keyboard flags pushed " + std::to_string(keyboardFlags_.size()));
  }
  return changed;
}

}  // namespace test_support
