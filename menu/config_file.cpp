#include "menu/config_file.h"

#include <array>

#include "console/channels.h"
#include "console/error.h"
#include "console/file_replace.h"
#include "console/files.h"
#include "console/text.h"
#include "menu/program_state.h"

namespace menu {
namespace {

constexpr int kReadChannel = 1;
constexpr int kWriteChannel = 2;

std::array<console::Text*, 5> Fields() {
  ConfigRecordFields& config = State().ConfigRecord;
  return {&config.FirstName, &config.LastName, &config.ExtractDir, &config.ArchiveDir, &config.ArjDir};
}

}  // namespace

void ReadConfig() {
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

void WriteConfig() {
  // A scratch file left by an earlier failed write would take the lines
  // after its old content.
  console::RemoveFileQuietly(kConfigScratchName);
  console::OpenFile(kConfigScratchName, kWriteChannel, console::FileMode::Append);
  try {
    for (const console::Text* field : Fields())
      console::WriteFileLine(kWriteChannel, console::TrimLeft(console::UpperCase(*field)));
    console::CloseFile(kWriteChannel);
    console::ReplaceFile(kConfigScratchName, kConfigFileName);
  } catch (const console::DosError&) {
    // Disk full or a read-only VORNARJ.CFG: the old file is untouched (a
    // failed write has closed the channel); take the partial copy away.
    console::RemoveFileQuietly(kConfigScratchName);
    throw;
  }
}

void DeleteConfig() { console::DeleteFiles(kConfigFileName); }

}  // namespace menu
