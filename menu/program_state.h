// The program-wide variables of the menu program. They live for the whole
// run; a restart through the questionnaire resets none of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"

namespace menu {

struct ConfigRecordFields {
  console::Text FirstName;
  console::Text LastName;
  console::Text ExtractDir;
  console::Text ArchiveDir;
  console::Text ArjDir;
};

// The user's settings, read from VORNARJ.CFG, asked by the questionnaire,
// changed for the run by menu items 4 and 5.
extern ConfigRecordFields ConfigRecord;

// The pending ARJ command line: built by items 2 and 3, run by item 1,
// never stored in a file.
extern console::Text CommandLine;

// Written only by MenuBox; the program passes them on every call.
extern std::int16_t Choice;
extern std::int16_t ExitKeys;

// The menu box layout, set on every pass just before the call.
extern std::int16_t FrameStyle;
extern std::int16_t BoxColor;
extern std::int16_t ItemColor;
extern std::int16_t BoxLeft;
extern std::int16_t BoxTop;
extern std::int16_t ItemCount;

// Entry 0 the menu title, entries 1 to 7 the item texts; rebuilt on every
// pass of the main loop.
extern std::vector<console::Text> MenuItems;

// Handed to KitStart; its answer is not looked at.
extern std::int16_t KitMode;

// The texts the commands and the questionnaire read from the user; each is
// written in full before it is used.
extern console::Text RunCopy;           // item 1: the command as run
extern console::Text ArchiveAnswer;     // item 2: the archive to unpack
extern console::Text FilesAnswer;       // item 3: what is to be packed
extern console::Text NewArchiveAnswer;  // item 3: the archive to create
extern console::Text ConfirmAnswer;     // the questionnaire's Y or N

// Every variable back to its value at program start (a new run).
void ResetProgramState();

}  // namespace menu
