#include "kit/kit_state.h"

#include "kit/kit.h"

namespace kit {

KitState& State() {
  static KitState state;
  return state;
}

void EmptyWindowTable() {
  KitState& kit = State();
  for (WindowRecord& record : kit.WindowTable) record.OpenMark = 0;
  kit.OpenCount = 0;
  kit.CurrentWindow = 0;
}

std::uint8_t ActiveHighlightColor() {
  const KitState& kit = State();
  return kit.VideoSegment == kMonochromeSegment ? kit.MonochromeHighlightColor : kit.HighlightColor;
}

void KitStart(std::int16_t& KitMode) {
  KitState& kit = State();
  const std::int16_t mode = KitMode;
  if (mode <= 1 || mode > 5) {
    KitMode = -1;  // refused; the convention stays as it was
  } else {
    // 2 and 3 ask for a coprocessor test; Linux has no coprocessor to
    // test for, so they take convention 5, as without one.
    kit.Convention = mode == 4 ? CallerConvention::Plain : CallerConvention::Other;
    KitMode = 0;
  }
  // Refused values too: windows left open are forgotten, their cells not
  // written back.
  EmptyWindowTable();
}

}  // namespace kit
