// Symbolic links followed by the kernel's rules for shared directories, for
// the places where the program must know the final file itself (to write
// beside it and rename into place), so that a link or a file planted by
// another user in a sticky world-writable directory (/tmp) is neither
// followed nor written, whatever the host's own settings say.
#pragma once

#include <sys/stat.h>

#include <string>

namespace dos {

// The file a chain of symbolic links ends at (which need not exist), or an
// errno: ELOOP for a loop, EACCES for a link in a sticky world-writable
// directory that neither this user nor the directory's owner owns (as the
// kernel's protected_symlinks refuses it).
int FollowLinksAsKernel(std::string path, std::string& target);

// Whether the regular file `file` at `path` may not be written by this
// user under the kernel's protected_regular rule: it lies in a sticky
// world-writable directory and neither this user nor the directory's owner
// owns it.
bool ProtectedFromWriting(const std::string& path, const struct stat& file);

}  // namespace dos
