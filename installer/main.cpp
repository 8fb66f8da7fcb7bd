// vorn, the launcher installer: asks where the menu program lives and
// appends VORN.BAT there, which later changes into that directory and
// starts the menu program. No error trap: any failure ends in the fatal
// error report.
#include "console/channels.h"
#include "console/console.h"
#include "console/line_editor.h"
#include "console/program.h"
#include "console/text.h"
#include "installer/batch_writer.h"

int main() {
  return console::RunProgram("VORNBAT ", [] {
    console::ClearScreen();
    console::SetColor(12, 0);
    console::SetCursor(8, 8);
    const console::Text drive = console::ReadLine("What Drive Do You Plan To Run Vorn Arj From? (C:\\) ");
    console::SetCursor(9, 8);
    const console::Text path = console::ReadLine("Enter The Path You Plan To Run Vorn Arj From? (PATH) : ");
    installer::WriteBatchFile(drive, path);
    console::SetColor(15, 0);
    console::SetCursor(12, 8);
    console::PrintLine("Vorn Batch File Has Been Created, You May Erase Vorn.Exe Now!");
    console::CloseAllFiles();
    console::EndProgram();
  });
}
