// A directory held by its host names, and a scope that works in it.
#pragma once

#include <source_location>
#include <string>
#include <vector>

namespace console {

// A drive's current directory at one moment, by its host names below the
// drive's root. It stays the same directory when a sibling's arrival gives
// it another DOS alias.
struct HeldDirectory {
  char drive = 0;
  std::vector<std::string> components;
};

// The current directory of the current drive, now.
HeldDirectory HoldCurrentDirectory();

// While it lives, `held` is the current directory of its drive, so that
// relative names name its files; the directory before comes back when the
// scope ends, by a return or by a failure on its way to the error trap.
// Entering fails with PathNotFound (or PathFileAccessError) when `held`
// can no longer be entered.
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
