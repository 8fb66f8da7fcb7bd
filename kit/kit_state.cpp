// The kit-wide state, the window table's emptying, the highlight colour and KitStart.
#include "kit/kit_state.h"

#include "kit/kit.h"
#include "terminal/tty.h"

namespace kit {

KitState& TheKit() {
  static KitState state;
  return state;
}

void EmptyWindowTable() {
  KitState& kit = TheKit();
  for (WindowRecord& record : kit.WindowTable) record.OpenMark = 0;
  kit.OpenCount = 0;
  kit.CurrentWindow = 0;
}

std::uint8_t ActiveHighlightColor() {
  const KitState& kit = TheKit();
  return kit.VideoSegment == kMonochromeSegment ? kit.MonochromeHighlightColor : kit.HighlightColor;
}

void KitStart(std::int16_t& KitMode) {
  // 2 to 5 name a caller convention, the way a caller's item lists are
  // read. Lists come here as spans, read alike whatever the convention, so
  // the kit keeps none and only answers.
  KitMode = KitMode >= 2 && KitMode <= 5 ? 0 : -1;
  // Refused values too: windows left open are forgotten, their cells not
  // written back.
  EmptyWindowTable();
  // Windows take the whole screen: the user's earlier lines go into the
  // terminal's scrollback rather than under the first paint.
  terminal::tty::KeepEarlierLines();
}

}  // namespace kit
