// The program-wide variables of the menu program, in one record. They live
// for the whole run; a restart through the questionnaire resets none of
// them, and a new run starts from `TheProgram() = {}`.
#pragma once

#include <cstdint>
#include <vector>

#include "console/held_directory.h"
#include "console/text.h"

namespace menu {

struct ConfigRecordFields {
  console::Text FirstName;
  console::Text LastName;
  console::Text ExtractDir;
  console::Text ArchiveDir;
  console::Text ArjDir;
};

struct ProgramState {
  // The directory that was current when the program started, held by its
  // host names: VORNARJ.CFG is read, written and deleted there for the
  // whole run, wherever the commands have moved the current directory.
  console::HeldDirectory StartDirectory;

  // The user's settings, read from VORNARJ.CFG, asked by the questionnaire,
  // changed for the run by menu items 4 and 5.
  ConfigRecordFields ConfigRecord;

  // The pending ARJ command line: built by items 2 and 3, run by item 1,
  // never stored in a file.
  console::Text CommandLine;

  // Written only by MenuBox; the program passes them on every call.
  std::int16_t Choice = 0;
  std::int16_t ExitKeys = 0;

  // The menu box layout, set on every pass just before the call.
  std::int16_t FrameStyle = 0;
  std::int16_t BoxColor = 0;
  std::int16_t ItemColor = 0;
  std::int16_t BoxLeft = 0;
  std::int16_t BoxTop = 0;
  std::int16_t ItemCount = 0;

  // Entry 0 the menu title, entries 1 to 7 the item texts; rebuilt on every
  // pass of the main loop.
  std::vector<console::Text> MenuItems;

  // Handed to KitStart; its answer is not looked at.
  std::int16_t KitMode = 0;

  // The texts the commands and the questionnaire read from the user; each
  // is written in full before it is used.
  console::Text RunCopy;           // item 1: the command as run
  console::Text ArchiveAnswer;     // item 2: the archive to unpack
  console::Text FilesAnswer;       // item 3: what is to be packed
  console::Text NewArchiveAnswer;  // item 3: the archive to create
  console::Text ConfirmAnswer;     // the questionnaire's Y or N
};

// The one record of the run.
inline ProgramState& TheProgram() {
  static ProgramState state;
  return state;
}

}  // namespace menu
