// Where the menu program goes on: its three stages, run by one loop
// without recursion (see vornarj.h).
#pragma once

namespace menu {

enum class Stage {
  StartUp,        // kit start, the trap armed, the configuration read
  MainLoop,       // the main screen, the menu box, the command
  Questionnaire,  // the settings asked again, the file written
};

}  // namespace menu
