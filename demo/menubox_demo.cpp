// The menu program's box on a screen of its own, for the end-to-end tests
// and for trying the box out. Its screen, rows and columns counted from 1:
//
//   rows 1-4    the menu program's title block and bar line
//   rows 6-14   a field of small dots (code 250) in dark grey on black,
//               under the box, so that cells put back wrongly show
//   row 16      the menu program's prompt line, row 17 a bar line
//   then        the menu box exactly as the menu program calls it: frame
//               style 2, colours 0x4F and 0x1F, corner at column 22, row 6,
//               the title and the seven items
//   row 20      "Choice=<n> ExitKeys=<n>" once the box has ended, from
//               column 1, bright white on black
//   row 22      "Any key ends the demo.", drawn after row 20 (a test that
//               sees it knows that row 20 is complete)
//   then        Pause 0 (waits for a key), and the program ends with exit
//               status 0

#include <string>
#include <vector>

#include "console/console.h"
#include "console/key_poll.h"
#include "console/program.h"
#include "kit/kit.h"
#include "kit/menu_box.h"
#include "menu/screen_texts.h"

namespace {

void PaintScreen() {
  console::ClearScreen();
  console::SetColor(9, 0);
  console::SetCursor(1, 23);
  console::PrintLine(" Vorn ARJ Compression Menu Program");
  console::SetCursor(2, 10);
  console::PrintLine("Written By Lester Q. Vantom, Sysop, Bramlow BBS Quarry, Norva");
  console::SetCursor(3, 33);
  console::PrintLine("(555)010-4178");
  console::SetCursor(4, 1);
  console::SetColor(15, 0);
  console::WriteText(menu::kBarLine);
  console::SetColor(8, 0);
  for (int row = 6; row <= 14; ++row) {
    console::SetCursor(row, 1);
    console::WriteText(std::string(80, '\xFA'));
  }
  console::SetCursor(16, 14);
  console::SetColor(15, 0);
  console::PrintLine("Press Number<1-7> Or Move Mouse And Click On Selection");
  console::SetCursor(17, 1);
  console::WriteText(menu::kBarLine);
}

}  // namespace

int main() {
  return console::RunProgram("BOXDEMO ", [] {
    std::int16_t kitMode = 4;
    kit::KitStart(kitMode);
    PaintScreen();

    const std::vector<std::string> menuItems(menu::kMenuTexts.begin(), menu::kMenuTexts.end());
    std::int16_t choice = 0, exitKeys = 0;
    std::int16_t frameStyle = 2, boxColor = 79, itemColor = 31, boxLeft = 21, boxTop = 5,
                 itemCount = 7;
    kit::MenuBox(choice, exitKeys, frameStyle, boxColor, itemColor, boxLeft, boxTop, itemCount,
                 menuItems);
    kit::HideMouse();

    console::SetCursor(20, 1);
    console::SetColor(15, 0);
    console::PrintLine("Choice=" + std::to_string(choice) + " ExitKeys=" + std::to_string(exitKeys));
    console::SetCursor(22, 1);
    console::PrintLine("Any key ends the demo.");
    console::Pause(0);
    console::EndProgram();
  });
}
