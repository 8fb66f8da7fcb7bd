// VORN.BAT: its name from the two answers, its five lines, and appending
// them to the file.
#pragma once

#include <array>
#include <string_view>

#include "console/text.h"

namespace installer {

// The drive answer, the path answer and "\VORN.BAT", joined with nothing
// added or removed ("C:\" + "MENU" -> "C:\MENU\VORN.BAT").
console::Text BatchFileName(std::string_view driveAnswer, std::string_view pathAnswer);

// The five lines: the screen cleared, the loading message, a change into
// the path answer (upper-cased) from the root, the menu program started.
std::array<console::Text, 5> BatchLines(std::string_view pathAnswer);

// Appends the five lines to the batch file on channel 1; the file is made
// when it does not exist. A failure ends the program (no trap is armed).
void WriteBatchFile(std::string_view driveAnswer, std::string_view pathAnswer);

}  // namespace installer
