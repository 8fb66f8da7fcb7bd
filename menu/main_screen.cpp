// The main screen's rows and the menu box of one pass of the main loop.
#include "menu/main_screen.h"

#include <span>
#include <vector>

#include "console/console.h"
#include "console/directory_answer.h"
#include "console/text.h"
#include "kit/kit.h"
#include "kit/menu_box.h"
#include "menu/command_lines.h"
#include "menu/config_file.h"
#include "menu/program_state.h"
#include "menu/screen_texts.h"

namespace menu {

using console::Join;
using console::PrintLine;
using console::SetColor;
using console::SetCursor;
using console::UpperCase;

namespace {

// A directory setting on its row: as held, upper-cased, where it fits the
// row's room; else in its DOS names where that is shorter, as DOS showed
// a directory of long names.
console::Text ShownDirectory(const console::Text& setting, std::size_t room) {
  // For a room of 20, a setting of 15 characters returns at once, without any directory lookup.
  // One of 26 gives way to a DOS form of 18, but stays as held if the DOS form has 26 or more. The
  // result is never cut, so it can still be longer than the room.
  console::Text held = UpperCase(setting);
  if (held.size() <= room) return held;
  // Resolved from the setting as typed, not from the upper-cased copy, which could name a
  // different directory where case matters.
  const std::optional<console::Text> meant = console::DirectoryOfAnswerIfAny(setting, TheProgram().StartDirectory);
  if (!meant) return held;
  console::Text shortest = UpperCase(console::ShortestDosPath(*meant));
  return shortest.size() < held.size() ? shortest : held;
}

}  // namespace

// Has to run before ShowMenuBox, since clearing the screen would wipe the box. No text goes to
// rows 5 to 15, the gap in which the box starts.
void PaintMainScreen() {
  const ProgramState& program = TheProgram();
  const ConfigRecordFields& config = program.ConfigRecord;
  console::ClearScreen();
  SetColor(9, 0);
  SetCursor(1, 23);
  PrintLine(" Vorn ARJ Compression Menu Program");
  SetCursor(2, 10);
  PrintLine("Written By Lester Q. Vantom, Sysop, Bramlow BBS Quarry, Norva");
  SetCursor(3, 33);
  PrintLine("(555)010-4178");
  SetCursor(4, 1);
  SetColor(15, 0);
  PrintLine(kBarLine);

  SetCursor(16, 14);
  SetColor(15, 0);
  PrintLine("Press Number<1-7> Or Move Mouse And Click On Selection");
  SetCursor(17, 1);
  SetColor(15, 0);
  PrintLine(kBarLine);
  SetCursor(19, 2);
  SetColor(12, 0);
  PrintLine(Join(config.FirstName, ", Here Is The Current Arj Default Set Up"));
  SetCursor(20, 2);
  SetColor(10, 0);
  PrintLine(Join(Join(kExtractRowStart, ShownDirectory(config.ExtractDir, kExtractDirRoom)), kDirectoryRowEnd));
  SetCursor(21, 2);
  SetColor(10, 0);
  PrintLine(Join(Join(kArchiveRowStart, ShownDirectory(config.ArchiveDir, kArchiveDirRoom)), kDirectoryRowEnd));
  SetCursor(22, 2);
  SetColor(12, 0);
  PrintLine(Join(kCommandRowStart, StoredForm(program.CommandLine)));
  SetCursor(23, 1);
  SetColor(15, 0);
  PrintLine(kBarLine);
}

// Replaces the list instead of adding to it, so repeated calls still leave exactly the texts of
// kMenuTexts. ShowMenuBox passes this list on and does not fill it.
void BuildMenuItems() {
  std::vector<console::Text>& items = TheProgram().MenuItems;
  items.clear();
  items.assign(kMenuTexts.begin(), kMenuTexts.end());
}

void ShowMenuBox() {
  ProgramState& program = TheProgram();
  program.FrameStyle = 2;
  program.BoxColor = 79;
  program.ItemColor = 31;
  program.BoxLeft = 21;
  program.BoxTop = 5;
  // Set apart from the size of MenuItems, so a change to the menu has to keep this count,
  // kMenuTexts and the cases of Dispatch in step.
  program.ItemCount = 7;
  kit::MenuBox(program.Choice, program.ExitKeys, program.FrameStyle, program.BoxColor,
               program.ItemColor, program.BoxLeft, program.BoxTop, program.ItemCount,
               std::span<const console::Text>(program.MenuItems));
  kit::HideMouse();
}

}  // namespace menu
