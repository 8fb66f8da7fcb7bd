// The start of the menu program and its restart after the questionnaire.
#include "menu/startup.h"

#include <cstdint>

#include "console/program.h"
#include "kit/kit.h"
#include "menu/config_file.h"
#include "menu/program_state.h"

namespace menu {

void StartUp(const std::function<void()>& questionnaire) {
  std::int16_t& kitMode = TheProgram().KitMode;
  kitMode = 4;
  kit::KitStart(kitMode);  // the answer is not looked at
  // Arming again after a restart does not make the trap usable again.
  console::ArmErrorTrap(questionnaire);
  ReadConfig();
}

}  // namespace menu
