// VORNARJ.CFG: the five settings of ConfigRecord between runs, one per
// line, each line ended by CR LF, in the directory that was current when
// the program started (StartDirectory), for every read, write and delete
// of the run.
#pragma once

#include <string_view>

#include "console/text.h"

namespace menu {

inline constexpr std::string_view kConfigFileName = "VORNARJ.CFG";

// The form in which the program keeps what was typed: upper-cased, then
// stripped of leading blanks. The settings are stored so (and echoed so by
// the questionnaire); item 1 shows and runs the command line so.
console::Text StoredForm(std::string_view typed);

// Reads the first five lines into FirstName, LastName, ExtractDir,
// ArchiveDir and ArjDir, byte for byte. A missing or short file fails;
// the channel is closed first, so that the questionnaire can write.
void ReadConfig();

// Makes the file hold the five fields in their StoredForm, and
// nothing else. The old file is replaced in one step, so a write that
// fails leaves it whole.
void WriteConfig();

// Deletes VORNARJ.CFG.
void DeleteConfig();

}  // namespace menu
