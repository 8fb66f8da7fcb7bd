#include "menu/program_state.h"

namespace menu {

ProgramState& TheProgram() {
  static ProgramState state;
  return state;
}

}  // namespace menu
