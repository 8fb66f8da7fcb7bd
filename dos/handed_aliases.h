// The aliases this run hands down to a program it starts: those handed
// out in it or taken up from the table it inherited, as a table the child
// reads.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "dos/alias_table.h"
#include "dos/directory_cache.h"
#include "dos/names.h"

namespace dos {

// Notes that the alias `dosName` of entry `hostName` of `record`'s
// directory went into a path: the next program gets it by name.
void NoteNamedInPath(DirectoryRecord& record, std::string_view hostName, const ShortName& dosName);

// The aliases handed out in this run (taken up from the table this
// program inherited, or named here), to hand down to a program it starts.
// An entry whose DOS name is its own 8.3 name is left out: whatever comes
// beside it, a name typed whole names it first.
std::vector<DirectoryAliases> HandedOutAliases();

// The table to hand down to a program that reads aliases: the one taken
// up or last written, while no entry has been given an alias since; else
// the run's table written anew. None where the host gives no file for it.
std::shared_ptr<const SealedAliasTable> AliasTableToHandDown();

}  // namespace dos
