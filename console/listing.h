// ListFiles: the directory listing on the console.
#pragma once

#include <source_location>
#include <string_view>

namespace console {

void ListFiles(std::string_view pattern, std::source_location where = std::source_location::current());

}  // namespace console
