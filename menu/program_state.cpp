#include "menu/program_state.h"

namespace menu {

ConfigRecordFields ConfigRecord;
console::Text CommandLine;
std::int16_t Choice = 0;
std::int16_t ExitKeys = 0;
std::int16_t FrameStyle = 0;
std::int16_t BoxColor = 0;
std::int16_t ItemColor = 0;
std::int16_t BoxLeft = 0;
std::int16_t BoxTop = 0;
std::int16_t ItemCount = 0;
std::vector<console::Text> MenuItems;
std::int16_t KitMode = 0;
console::Text RunCopy;
console::Text ArchiveAnswer;
console::Text FilesAnswer;
console::Text NewArchiveAnswer;
console::Text ConfirmAnswer;

void ResetProgramState() {
  ConfigRecord = {};
  CommandLine.clear();
  Choice = 0;
  ExitKeys = 0;
  FrameStyle = BoxColor = ItemColor = BoxLeft = BoxTop = ItemCount = 0;
  MenuItems.clear();
  KitMode = 0;
  RunCopy.clear();
  ArchiveAnswer.clear();
  FilesAnswer.clear();
  NewArchiveAnswer.clear();
  ConfirmAnswer.clear();
}

}  // namespace menu
