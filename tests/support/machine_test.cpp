// The in-process machine for one test, and its one reset.
#include "tests/support/machine_test.h"

#include <system_error>
#include <utility>

#include "console/channels.h"
#include "console/console.h"
#include "console/program.h"
#include "dos/alias_table.h"
#include "dos/drives.h"
#include "kit/kit_state.h"
#include "menu/program_state.h"
#include "terminal/screen.h"
#include "tests/support/mouse_driver.h"

namespace test_support {

void ResetMachine(std::unique_ptr<terminal::InputSource> keyboard, bool inputRedirected, bool outputRedirected) {
  dos::ResetDosView();
  StandardOutput().clear();
  // The console on a blank in-memory screen, its state at the start.
  console::WorkApartFromTerminal([](std::string_view bytes) { StandardOutput().append(bytes); });
  terminal::TheScreen() = {};
  console::TheConsole() = {};
  console::TheConsole().InputRedirected = inputRedirected;
  console::TheConsole().OutputRedirected = outputRedirected;
  console::ResetErrorTrap();
  ResetMouseDriver();
  kit::TheKit() = {};
  menu::TheProgram() = {};
  terminal::keyboard::SetSource(std::move(keyboard));
}

std::string& StandardOutput() {
  // One string serves the whole test binary; a reference kept by a test also sees later output,
  // and the next reset empties it.
  static std::string output;
  return output;
}

MachineTest::MachineTest() : workingDirectory_(std::filesystem::current_path()) {
  env_.Unset("VORN_DRIVES");
  env_.Set("HOME", "/");  // unset, the user database would give one
  env_.Unset("COMSPEC");
  env_.Unset(dos::kAliasTableVariable);
}

void MachineTest::TearDown() {
  console::CloseAllChannelsQuietly();
  std::error_code error;
  // The error_code form doesn't throw, so a vanished directory fails the test but the environment
  // is still restored.
  std::filesystem::current_path(workingDirectory_, error);
  if (error) ADD_FAILURE() << "cannot go back to " << workingDirectory_;
  env_.Restore();
  // Comes after the restore, so the next view isn't built from this test's drives.
  dos::ResetDosView();
}

}  // namespace test_support
