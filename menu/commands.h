// The command dispatch and the seven menu commands with the fallback.
#pragma once

#include "menu/stage.h"

namespace menu {

// Runs the command for Choice and answers where the program goes on:
// MainLoop after items 1 to 5, Questionnaire after item 6. Item 7 and the
// fallback end the program and do not return.
Stage Dispatch();

// The single commands, for the dispatch and for tests.
void ExecuteCommandLine();       // item 1
void BuildExtractCommand();      // item 2
void BuildCompressCommand();     // item 3
void ChangeExtractDirectory();   // item 4
void ChangeArchiveDirectory();   // item 5
void ResetDefaults();            // item 6, up to the jump into the questionnaire
[[noreturn]] void Quit();        // item 7: the farewell screen
[[noreturn]] void Fallback();    // any other Choice: one key, then the farewell

}  // namespace menu
