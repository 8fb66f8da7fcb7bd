// Replacing a host file's whole content, so that whoever opens it sees the
// old content or the new one, never a mixture, nothing, or a stranger's.
#pragma once

#include <string>
#include <string_view>

#include "dos/errors.h"
#include "dos/scratch.h"

namespace dos {

// Makes `content` the whole content of the file `hostPath` (created when
// missing). The new content goes to a scratch file beside the file, under
// a name nobody else can foresee (it names this process, with random digits), is synced, takes the
// file's place in one rename, and the directory is synced after. The file's mode and owner are kept;
// a symbolic link is followed to its target, which is replaced, by the
// kernel's rules for shared directories: a link or a regular file that a
// stranger planted in a sticky world-writable directory is refused
// (PathFileAccessError) and nothing is written.
//
// The file is rewritten in place instead (under an exclusive lock, data
// synced) where a rename would lose something: a file with more than one
// hard link (every name keeps seeing it), a file whose owner the scratch
// cannot take, a directory that takes no new entry, and a target that is
// no plain file (a device, a FIFO).
//
// Answers None, or the DOS error: PathFileAccessError for a read-only file
// or a directory, PathNotFound for a missing directory, TooManyFiles when
// the directory has no room, DiskFull when the data does not fit. On a
// failure the file is as it was (in place: as far as the host wrote it),
// and no scratch file is left. `watch` hears of the scratch file while it
// exists. Scratch files of the same file that earlier runs left (killed
// before their rename) are removed first where their writers are gone.
ErrorNumber ReplaceHostFile(const std::string& hostPath, std::string_view content, const ScratchWatch& watch = {});

}  // namespace dos
