// Replacing a text file whole, in one step.
#pragma once

#include <source_location>
#include <span>
#include <string_view>

#include "console/text.h"

namespace console {

// Makes `lines` (each ended by CR LF, as WriteFileLine ends them) the
// whole content of the file: whoever reads it sees the old lines or the
// new ones, never a mixture or an empty file, and a failure leaves the old
// file as it was. Mode, owner, hard and symbolic links are kept. Fails
// with FileAlreadyOpen when the file is open on a channel,
// PathFileAccessError for a read-only file, and as appending to it would.
void ReplaceFileLines(std::string_view name, std::span<const Text> lines,
                      std::source_location where = std::source_location::current());

}  // namespace console
