// A small program on the console, for the end-to-end tests and for trying
// the console out. Its screen, rows and columns counted from 1:
//
//   rows 1-8    all 256 character codes, 32 a row: code c at row 1 + c / 32,
//               column 1 + c % 32, light grey on black (attribute 7); put
//               into the screen cells directly, since the console's
//               character rule acts on the control codes instead of
//               showing them
//   rows 10-17  every colour pair: background b (0-7) on row 10 + b, and
//               foreground f (0-15) in columns 1 + 4f to 4 + 4f as the four
//               characters " fb " (f and b as upper-case hex digits), in
//               attribute b * 16 + f, written with SetColor and WriteText
//   row 20      ReadLine with the prompt "Type: " from column 1, in light
//               grey on black
//   row 22      "You typed: " and the answer, from column 1
//   then        Pause 0 (waits for a key), and the program ends with exit
//               status 0

#include "console/console.h"
#include "console/key_poll.h"
#include "console/line_editor.h"
#include "console/program.h"
#include "console/text.h"
#include "terminal/screen.h"

namespace {

void ShowAllCodes() {
  auto& screen = terminal::TheScreen();
  for (int code = 0; code < 256; ++code) {
    screen.at(code / 32, code % 32) = {static_cast<std::uint8_t>(code), 0x07};
  }
}

void ShowColourPairs() {
  constexpr char kHex[] = "0123456789ABCDEF";
  for (int background = 0; background < 8; ++background) {
    console::SetCursor(10 + background, 1);
    for (int foreground = 0; foreground < 16; ++foreground) {
      console::SetColor(foreground, background);
      const char field[] = {' ', kHex[foreground], kHex[background], ' '};
      console::WriteText(std::string_view(field, sizeof field));
    }
  }
  console::SetColor(7, 0);
}

}  // namespace

int main() {
  return console::RunProgram("CONSDEMO", [] {
    console::ClearScreen();
    ShowAllCodes();
    ShowColourPairs();
    console::SetCursor(20, 1);
    const console::Text answer = console::ReadLine("Type: ");
    console::SetCursor(22, 1);
    console::PrintLine(console::Join("You typed: ", answer));
    console::Pause(0);
    console::EndProgram();
  });
}
