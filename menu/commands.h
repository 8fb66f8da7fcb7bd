// The command dispatch and the seven menu commands with the fallback.
#pragma once

#include "menu/stage.h"

namespace menu {

// Runs the command for Choice and answers where the program goes on:
// MainLoop after items 1 to 5, Questionnaire after item 6. Item 7 and the
// fallback end the program and do not return.
Stage Dispatch();

}  // namespace menu
