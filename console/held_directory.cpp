// Directories held by a descriptor and by host names: the current
// directory taken and set by its host components, never back through
// aliases, and found again by its descriptor wherever it went.
#include "console/held_directory.h"

#include <optional>

#include "console/error.h"
#include "dos/dos.h"
#include "dos/drives.h"
#include "dos/held_directories.h"

namespace console {

namespace {

std::shared_ptr<const int> HoldOpen(const std::string& hostPath) {
  const int fd = dos::HoldHostDirectory(hostPath);
  if (fd < 0) return nullptr;
  return std::shared_ptr<const int>(new int(fd), [](const int* held) {
    dos::ReleaseHostDirectory(*held);
    delete held;
  });
}

// Where the held directory is now, by its names below its drive's root.
std::optional<std::vector<std::string>> ComponentsNow(const HeldDirectory& held) {
  if (!held.handle) return held.components;
  const std::optional<std::string> path = dos::PathOfHeldDirectory(
      *held.handle, dos::HostPathOf(dos::DriveRoot(held.drive).value_or("/"), held.components));
  if (!path) return std::nullopt;
  return dos::HostComponentsOf(held.drive, *path);
}

}  // namespace

HeldDirectory HoldCurrentDirectory() {
  const char drive = dos::CurrentDrive();
  std::vector<std::string> components = dos::CurrentHostComponents(drive);
  std::shared_ptr<const int> handle = HoldOpen(dos::HostPathOf(dos::DriveRoot(drive).value_or("/"), components));
  return {drive, std::move(components), std::move(handle)};
}

InDirectory::InDirectory(const HeldDirectory& held, std::source_location where)
    : drive_(held.drive), previous_(dos::CurrentHostComponents(held.drive)) {
  const std::optional<std::vector<std::string>> now = ComponentsNow(held);
  const int refused = now ? dos::SetCurrentHostComponents(held.drive, *now) : ENOENT;
  FailOnError(dos::ErrorFromErrno(dos::Operation::ChangeDir, refused), where);
}

InDirectory::~InDirectory() {
  // The directory left a moment ago; if it went away meanwhile, the held
  // one stays current.
  dos::SetCurrentHostComponents(drive_, previous_);
}

}  // namespace console
