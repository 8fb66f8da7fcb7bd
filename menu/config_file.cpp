// Reading, writing and deleting VORNARJ.CFG in the start directory.
#include "menu/config_file.h"

#include <array>

#include "console/channels.h"
#include "console/error.h"
#include "console/file_replace.h"
#include "console/file_commands.h"
#include "console/held_directory.h"
#include "console/text.h"
#include "menu/program_state.h"

namespace menu {
namespace {

constexpr int kReadChannel = 1;

std::array<console::Text*, 5> Fields() {
  ConfigRecordFields& config = TheProgram().ConfigRecord;
  return {&config.FirstName, &config.LastName, &config.ExtractDir, &config.ArchiveDir, &config.ArjDir};
}

}  // namespace

void ReadConfig() {
  const console::InDirectory inStart(TheProgram().StartDirectory);
  console::OpenFile(kConfigFileName, kReadChannel, console::FileMode::Read);
  try {
    // Each field takes its line as soon as it is read: after a short file
    // the fields read before the missing line keep their new values.
    for (console::Text* field : Fields()) *field = console::ReadFileLine(kReadChannel);
  } catch (const console::DosError&) {
    // A line is missing. Left open, the channel would make the
    // questionnaire's write fail and every later start end fatally.
    console::CloseFile(kReadChannel);
    throw;
  }
  console::CloseFile(kReadChannel);
}

console::Text StoredForm(std::string_view typed) { return console::TrimLeft(console::UpperCase(typed)); }

void WriteConfig() {
  const console::InDirectory inStart(TheProgram().StartDirectory);
  std::array<console::Text, 5> lines;
  const auto fields = Fields();
  for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = StoredForm(*fields[i]);
  console::ReplaceFileLines(kConfigFileName, lines);
}

void DeleteConfig() {
  const console::InDirectory inStart(TheProgram().StartDirectory);
  console::DeleteFiles(kConfigFileName);
}

}  // namespace menu
