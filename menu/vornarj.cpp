// The menu program's run: start-up, the main loop, the trap's recovery, the end.
#include "menu/vornarj.h"

#include "console/held_directory.h"
#include "console/program.h"
#include "menu/commands.h"
#include "menu/main_screen.h"
#include "menu/program_state.h"
#include "menu/questionnaire.h"
#include "menu/startup.h"

namespace menu {
namespace {

// The trap's handler: the first failure of a run continues here, at the
// program's top level, with whatever was in progress abandoned.
void ErrorRecovery() { Run(Stage::Questionnaire); }

}  // namespace

void Run(Stage first) {
  Stage stage = first;
  for (;;) {
    switch (stage) {
      case Stage::StartUp:
        StartUp(ErrorRecovery);
        stage = Stage::MainLoop;
        break;
      case Stage::MainLoop:
        PaintMainScreen();
        BuildMenuItems();
        ShowMenuBox();
        stage = Dispatch();
        break;
      case Stage::Questionnaire:
        RunQuestionnaire();
        stage = Stage::StartUp;  // the restart resets nothing else
        break;
    }
  }
}

int RunVornArj() {
  TheProgram() = {};
  TheProgram().StartDirectory = console::HoldCurrentDirectory();
  return console::RunProgram("VORNARJ ", [] { Run(Stage::StartUp); });
}

}  // namespace menu
