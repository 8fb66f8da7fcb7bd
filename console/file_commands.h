// Deleting files and changing the current directory.
#pragma once

#include <source_location>
#include <string_view>

namespace console {

void DeleteFiles(std::string_view pattern, std::source_location where = std::source_location::current());
void ChangeDir(std::string_view directory, std::source_location where = std::source_location::current());

}  // namespace console
