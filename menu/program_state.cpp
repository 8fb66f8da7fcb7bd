#include "menu/program_state.h"

namespace menu {

ProgramState& State() {
  static ProgramState state;
  return state;
}

}  // namespace menu
