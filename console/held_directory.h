// A directory held by a descriptor and its host names, and a scope that
// works in it.
#pragma once

#include <memory>
#include <source_location>
#include <string>
#include <vector>

namespace console {

// A drive's current directory at one moment: held open, and by its host
// names below the drive's root. It stays the same directory when a
// sibling's arrival gives it another DOS alias, when it is renamed or
// moved on its drive, and when a link or another directory takes its name.
struct HeldDirectory {
  char drive = 0;
  std::vector<std::string> components;
  // The open directory; none where it could not be opened (it is then
  // held by its names alone).
  std::shared_ptr<const int> handle;
};

// The current directory of the current drive, now.
HeldDirectory HoldCurrentDirectory();

// While it lives, `held` is the current directory of its drive, so that
// relative names name its files; the directory before comes back when the
// scope ends, by a return or by a failure on its way to the error trap.
// Entering fails with PathNotFound (or PathFileAccessError) when `held`
// can no longer be entered: it has been removed, or moved off its drive.
class InDirectory {
 public:
  explicit InDirectory(const HeldDirectory& held,
                       std::source_location where = std::source_location::current());
  ~InDirectory();
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  char drive_;
  std::vector<std::string> previous_;
};

}  // namespace console
