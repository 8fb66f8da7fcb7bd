// Replacing a file whole: the new content goes to a scratch file in the
// same directory, which then takes the old file's place in one step, so a
// failed write leaves the old file as it was.
#pragma once

#include <source_location>
#include <string_view>

namespace console {

// Removes the file when it exists, reporting nothing; true when the name is
// free afterwards.
bool RemoveFileQuietly(std::string_view name);

// Makes `from` the file named `to` (same directory) at once. A read-only
// `to` fails with PathFileAccessError, as appending to it would.
void ReplaceFile(std::string_view from, std::string_view to,
                 std::source_location where = std::source_location::current());

}  // namespace console
