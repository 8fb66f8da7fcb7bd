// Terminfo's description of the user's terminal, turned into what the
// renderer and the key decoder take.
#include "terminal/terminal_caps.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "terminal/cp437.h"
#include "terminal/key_codes.h"
#include "terminal/terminfo.h"

namespace terminal::tty {
namespace {

bool ColorTermSays24Bit() {
  const char* colorTerm = std::getenv("COLORTERM");
  return colorTerm != nullptr && (std::strcmp(colorTerm, "truecolor") == 0 || std::strcmp(colorTerm, "24bit") == 0);
}

ColorMode ChooseColors() {
  const char* noColor = std::getenv("NO_COLOR");
  if (noColor != nullptr && *noColor != '\0') return ColorMode::Mono;
  const int colors = terminfo::Number("colors");
  if (colors < 8) return ColorMode::Mono;
  if (ColorTermSays24Bit()) return ColorMode::TrueColor;
  return colors >= 16 ? ColorMode::Ansi16 : ColorMode::Ansi8;
}

}  // namespace

TerminalCaps ReadCaps(const TerminalFeatures& features, bool& autoMarginsOff) {
  TerminalCaps caps;
  caps.colors = ChooseColors();

  const std::string codeset = terminal::LocaleCodeset();
  if (!terminal::LocaleIsUtf8()) {
    caps.enterLineDrawing = terminfo::Output("smacs");
    caps.exitLineDrawing = terminfo::Output("rmacs");
    const std::string acsc = caps.enterLineDrawing.empty() ? std::string() : terminfo::String("acsc");
    caps.glyphs = FallbackGlyphs(acsc, codeset == "ISO-8859-1" || codeset == "ISO-8859-15");
  }

  const std::string cup = terminfo::String("cup");
  caps.moveTo = [cup](int row, int column) { return terminfo::Padded(terminfo::Fill(cup, row, column)); };
  caps.hideCursor = terminfo::Output("civis");
  caps.showCursor = terminfo::Output("cnorm");
  if (std::string bel = terminfo::Output("bel"); !bel.empty()) caps.bell = bel;

  // Cursor shapes: terminfo's Ss/Se where it has them, else DECSCUSR where
  // the family takes it; none for the others (the Linux console).
  const std::string ss = terminfo::String("Ss");
  if (!ss.empty()) {
    caps.underlineCursor = terminfo::Padded(terminfo::Fill(ss, 4));
    caps.blockCursor = terminfo::Padded(terminfo::Fill(ss, 2));
    // DECSCUSR 0 is the shape the user set up; Se may force one of its own.
    const std::string se = terminfo::Output("Se");
    caps.startCursor = se.empty() || ss.find(" q") != std::string::npos ? terminfo::Padded(terminfo::Fill(ss, 0)) : se;
  } else if (!features.cursorShapes) {
    caps.underlineCursor.clear();
    caps.blockCursor.clear();
    caps.startCursor.clear();
  }

  // Writing the bottom right cell must not scroll: auto-margins off while
  // we run, or a terminal that waits before it wraps.
  autoMarginsOff = !terminfo::String("rmam").empty() && !terminfo::String("smam").empty();
  caps.lastCellSafe = autoMarginsOff || !terminfo::Flag("am") || terminfo::Flag("xenl");

  // Where the terminal erases with the background in force, blank runs are
  // erased rather than written.
  caps.backColorErase = features.backgroundErase;
  caps.eraseToScreenEnd = terminfo::Output("ed");
  caps.eraseToLineEnd = terminfo::Output("el");
  const std::string ech = terminfo::String("ech");
  caps.eraseCells = [ech](int count) {
    return ech.empty() ? std::string() : terminfo::Padded(terminfo::Fill(ech, count));
  };
  return caps;
}


// The terminal's key strings, added to the decoder's own table.
void AddTerminfoKeys(KeyDecoder& decoder) {
  auto add = [&](const char* name, KeyCode key) {
    const std::string s = terminfo::String(name);
    if (s.size() > 1 && key != 0) decoder.AddSequence(s, key);
  };
  for (int n = 1; n <= 12; ++n) add(("kf" + std::to_string(n)).c_str(), FunctionKey(n, kNone));
  // kf13 and up are modified function keys where they follow xterm's
  // numbering (Shift, Ctrl, Ctrl-Shift, Alt, Alt-Shift by twelves); the
  // Linux console numbers them otherwise, and its decoder entries stand.
  if (terminfo::String("kf13").find(";2") != std::string::npos) {
    const unsigned groups[] = {kShift, kCtrl, kCtrl | kShift, kAlt, kAlt | kShift};
    for (int n = 13; n <= 63; ++n) {
      add(("kf" + std::to_string(n)).c_str(), FunctionKey((n - 1) % 12 + 1, groups[(n - 13) / 12]));
    }
  }
  add("khome", key::Home);
  add("kend", key::End);
  add("kich1", key::Ins);
  add("kdch1", key::Del);
  add("kpp", key::PgUp);
  add("knp", key::PgDn);
  add("kcuu1", key::Up);
  add("kcud1", key::Down);
  add("kcub1", key::Left);
  add("kcuf1", key::Right);
  add("kcbt", key::ShiftTab);
  add("kLFT5", key::CtrlLeft);
  add("kRIT5", key::CtrlRight);
  add("kHOM5", key::CtrlHome);
  add("kEND5", key::CtrlEnd);
  add("kPRV5", key::CtrlPgUp);
  add("kNXT5", key::CtrlPgDn);
}

}  // namespace terminal::tty
