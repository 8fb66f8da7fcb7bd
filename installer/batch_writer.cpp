// VORN.BAT: its name, its five lines, and the append that writes them.
#include "installer/batch_writer.h"

#include "console/channels.h"
#include "console/text.h"

namespace installer {

namespace {

constexpr int kBatchChannel = 1;

}  // namespace

console::Text BatchFileName(std::string_view driveAnswer, std::string_view pathAnswer) {
  // Only the name gets a backslash, so the drive answer must bring its own: "C:" and "MENU" give
  // "C:MENU\VORN.BAT".
  return console::Join(console::Join(driveAnswer, pathAnswer), "\\VORN.BAT");
}

std::array<console::Text, 5> BatchLines(std::string_view pathAnswer) {
  // An answer of "menu" makes the fourth line "@CD\MENU"; the drive answer has no part in it.
  return {"@ECHO OFF",
          "@CLS",
          "@ECHO                 Loading Vorn Arj Menu Program",
          console::Join("@CD\\", console::UpperCase(pathAnswer)),
          "@VORNARJ.EXE"};
}

void WriteBatchFile(std::string_view driveAnswer, std::string_view pathAnswer) {
  const console::Text name = BatchFileName(driveAnswer, pathAnswer);
  // Append keeps what the file already holds, so a second run with the same answers leaves ten
  // lines.
  console::OpenFile(name, kBatchChannel, console::FileMode::Append);
  for (const console::Text& line : BatchLines(pathAnswer)) console::WriteFileLine(kBatchChannel, line);
  console::CloseFile(kBatchChannel);
}

}  // namespace installer
