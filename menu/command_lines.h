// The two ARJ command lines that menu items 2 and 3 build: plain joins of
// the settings and the answers, nothing added or removed, except that a
// directory setting with a blank inside it is quoted as one word.
#pragma once

#include <source_location>
#include <string_view>

#include "console/text.h"

namespace menu {

// ArjDir\ARJ E ArchiveDir\archive ExtractDir\ -i2
console::Text ExtractCommand(std::string_view arjDir, std::string_view archiveDir,
                             std::string_view archiveAnswer, std::string_view extractDir,
                             std::source_location where = std::source_location::current());

// ArjDir\ARJ A ArchiveDir\newArchive files -i2
console::Text CompressCommand(std::string_view arjDir, std::string_view archiveDir,
                              std::string_view newArchiveAnswer, std::string_view filesAnswer,
                              std::source_location where = std::source_location::current());

}  // namespace menu
