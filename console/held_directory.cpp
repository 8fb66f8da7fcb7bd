// Directories held by host names: the current directory taken and set by
// its host components, never back through aliases.
#include "console/held_directory.h"

#include "console/error.h"
#include "dos/dos.h"
#include "dos/drives.h"

namespace console {

HeldDirectory HoldCurrentDirectory() {
  const char drive = dos::CurrentDrive();
  return {drive, dos::CurrentHostComponents(drive)};
}

InDirectory::InDirectory(const HeldDirectory& held, std::source_location where)
    : drive_(held.drive), previous_(dos::CurrentHostComponents(held.drive)) {
  const int refused = dos::SetCurrentHostComponents(held.drive, held.components);
  FailOnError(dos::ErrorFromErrno(dos::Operation::ChangeDir, refused), where);
}

InDirectory::~InDirectory() {
  // The directory left a moment ago; if it went away meanwhile, the held
  // one stays current.
  dos::SetCurrentHostComponents(drive_, previous_);
}

}  // namespace console
