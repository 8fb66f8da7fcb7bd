// Appending a block of lines to a text file so that no line is lost or
// torn when several writers append at once: the file is opened for
// appending (the host puts every write at the end), locked for the whole
// block, and a block that fails part-way is taken back out.
#pragma once

#include <cstdint>
#include <string>

#include "dos/errors.h"

namespace dos {

// Where a run's block began, for taking it back out.
struct AppendStart {
  int handle = -1;
  std::uint64_t began = 0;  // the file's size when the block began
  std::string tail;         // the bytes from an end-of-file mark on, cut off for the block
  bool created = false;     // the file was made for this block
};

// Opens `hostPath` for appending, creating it when missing (the host
// settles two creators at once: one makes it, both append), and holds an
// exclusive lock on it until the handle is closed, so that blocks of
// writers at once follow each other whole. As on DOS, the block starts at
// the first end-of-file mark (26) among the last 128 bytes, or at the end.
// A file with the read-only attribute or a directory is refused
// (PathFileAccessError).
ErrorNumber OpenAppendHandle(const std::string& hostPath, AppendStart& start);

// Ends a block of `written` bytes: what it did not write over of the bytes
// from the end-of-file mark on stays after it, as DOS writes over them.
ErrorNumber FinishAppend(const AppendStart& start, std::uint64_t written);

// Takes the block back out after a write failed part-way: the file is cut
// back to where the block began (with its end-of-file mark again), and a
// file made for the block is removed, so that a full disk leaves the old
// file or none, never a torn line. The handle stays open (and locked).
void TakeBackAppend(const std::string& hostPath, const AppendStart& start);

}  // namespace dos
