// Directories held open by a descriptor, so that a directory can be found
// again wherever it has been moved, and never confused with whatever was
// renamed or linked in its place.
#pragma once

#include <optional>
#include <string>

namespace dos {

// The directory `hostPath` held open (the descriptor is not handed to
// started programs), or -errno.
int HoldHostDirectory(const std::string& hostPath);
void ReleaseHostDirectory(int held);

// The host path the held directory has now, however it was renamed or
// moved since; none where it has been removed. Where the host cannot tell
// (no /proc), `lastPath` where it still names the held directory.
std::optional<std::string> PathOfHeldDirectory(int held, const std::string& lastPath);

}  // namespace dos
