// The command dispatch and the seven menu commands with the fallback, and
// the stages of the run that the dispatch answers.
#pragma once

namespace menu {

// Where the menu program goes on: its three stages, run by one loop
// without recursion (see vornarj.h).
enum class Stage {
  StartUp,        // kit start, the trap armed, the configuration read
  MainLoop,       // the main screen, the menu box, the command
  Questionnaire,  // the settings asked again, the file written
};

// Runs the command for Choice and answers where the program goes on:
// MainLoop after items 1 to 5, Questionnaire after item 6. Item 7 and the
// fallback end the program and do not return.
Stage Dispatch();

}  // namespace menu
