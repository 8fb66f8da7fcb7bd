// The user's terminal as its terminfo entry describes it, read from the
// entry that terminfo::Setup (or the built-in description) loaded: what the
// renderer may send, and the key strings the decoder learns beside its own.
#pragma once

#include "terminal/key_decoder.h"
#include "terminal/render.h"
#include "terminal/terminal_features.h"

namespace terminal::tty {

// Colours (NO_COLOR, COLORTERM, colors#), glyphs for the locale (UTF-8, or
// the line-drawing set and ASCII), cursor moves and shapes, the bell, the
// erases. `autoMarginsOff` says whether the terminal can switch
// auto-margins off while the program runs (rmam and smam).
TerminalCaps ReadCaps(const TerminalFeatures& features, bool& autoMarginsOff);

// The terminal's key strings (kf1-kf63, the cursor block, kLFT5 and the
// like) added to the decoder's own table.
void AddTerminfoKeys(KeyDecoder& decoder);

}  // namespace terminal::tty
