// The menu program as a whole.
#pragma once

#include "menu/commands.h"

namespace menu {

// Runs the stages from `first` on: start-up, the main loop, the
// questionnaire. Commands 1 to 5 go back to the main loop, item 6 and the
// end of the questionnaire go on at the questionnaire and at start-up.
// Leaves only by the end of the program (an exception to RunProgram).
[[noreturn]] void Run(Stage first);

// One run of VORNARJ from a fresh program state; answers the exit status.
int RunVornArj();

}  // namespace menu
