// The menu program's run: start-up, the main loop, the trap's recovery, the end.
#include "menu/vornarj.h"

#include <cstdint>
#include <functional>

#include "console/held_directory.h"
#include "console/program.h"
#include "kit/kit.h"
#include "menu/commands.h"
#include "menu/config_file.h"
#include "menu/main_screen.h"
#include "menu/program_state.h"
#include "menu/questionnaire.h"

namespace menu {
namespace {

// Start-up, at program start and after every pass through the
// questionnaire: KitStart with KitMode 4, the error trap armed with
// `questionnaire`, the configuration read.
void StartUp(const std::function<void()>& questionnaire) {
  std::int16_t& kitMode = TheProgram().KitMode;
  kitMode = 4;
  kit::KitStart(kitMode);  // the answer is not looked at
  // Arming again after a restart does not make the trap usable again.
  console::ArmErrorTrap(questionnaire);
  ReadConfig();
}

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
