// The menu program's one record of variables.
#include "menu/program_state.h"

namespace menu {

ProgramState& TheProgram() {
  static ProgramState state;
  return state;
}

}  // namespace menu
