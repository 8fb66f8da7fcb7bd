// Scratch files that say whose they are: a file being replaced is first
// written beside itself under a hidden name that holds the writer's
// process, its start and the boot it runs in, so that a later run can tell
// a scratch whose writer is gone (killed before its rename) from one that
// a live run is writing, and random digits, so that nobody can foresee it.
#pragma once

#include <sys/types.h>

#include <string>

namespace dos {

// Told the path of a scratch file while it exists (nullptr once it has gone
// or taken its file's place), so that a way out through a signal can remove
// it.
struct ScratchWatch {
  void (*changed)(const char* path) = nullptr;
};

// A new scratch file beside `path` for this process (created exclusively,
// never through a symbolic link), named ".NAME." and this process's
// identity with random digits; removed again when this goes unless it was kept (it took its
// file's place). The watch hears of it from before it is created until it
// is removed or kept. The descriptor is the caller's to close.
class ScratchFile {
 public:
  ScratchFile(const std::string& path, mode_t mode, const ScratchWatch& watch);
  ~ScratchFile() { Remove(); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // The descriptor, or -errno where it could not be created.
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  void Remove();
  void Keep();

 private:
  std::string path_;
  ScratchWatch watch_;
  int fd_ = -1;
};

// Removes the scratch files of `path` whose writers are gone: the process
// has ended (a reused process number does not count as the writer), or the
// boot it ran in is over. Never one of a live writer, of a writer this
// process cannot judge (another process name space, another machine), of
// another owner, nor anything that is not a plain file (a symbolic link is
// neither removed nor followed). Answers how many it removed.
int RemoveStaleScratches(const std::string& path);

}  // namespace dos
