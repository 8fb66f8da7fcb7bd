// A directory answer read as a Linux user types it.
#pragma once

#include <optional>
#include <source_location>
#include <string_view>

#include "console/held_directory.h"
#include "console/text.h"

namespace console {

// The directory that `answer` means, as a full DOS path where it is not
// one already. Leading blanks aside: "~" and "~/..." (or "~\...") lie below
// the user's home directory, "~name/..." below that user's (an alias such
// as "~1" is no user's name); an answer
// without a drive or a leading backslash or slash lies below `base`; any
// other answer stands as it is. With `program` ("ARJ"), an answer that
// names that program's file itself ("/usr/bin/arj", "C:\ARJ\ARJ.EXE")
// means the directory that holds it. Where a directory on the way is
// missing, the path is only joined, for the operation that uses it to
// report. Fails with PathNotFound where there is no such home, it lies on
// no drive, or the answer climbs above its drive's root.
Text DirectoryOfAnswer(std::string_view answer, const HeldDirectory& base, std::string_view program = {},
                       std::source_location where = std::source_location::current());

// The same, for a screen that shows it: none where it would fail.
std::optional<Text> DirectoryOfAnswerIfAny(std::string_view answer, const HeldDirectory& base,
                                           std::string_view program = {});

// A full DOS path ("C:\\...") of an existing entry with each component
// whose DOS name (8.3, the run's alias) is shorter than its long name in
// that form, as DOS itself showed it; as given where it is not shorter so,
// names nothing yet, or a directory on the way is missing.
Text ShortestDosPath(std::string_view dosPath);

// An answer of names (item 3's files) as a Linux user types it: each
// blank-separated word that is "~" or begins with "~/" or "~\\" as the DOS
// path of the user's home and the rest after it; the rest as it stands.
Text PathsOfAnswer(std::string_view answer);

}  // namespace console
