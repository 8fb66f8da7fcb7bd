// Text files on numbered channels: open for reading (shared) or appending,
// line reads and writes, close, close all. Failures are DosError
// exceptions carrying the caller's place.
#pragma once

#include <source_location>
#include <string_view>

#include "console/text.h"

namespace console {

enum class FileMode { Read, Append };

void OpenFile(std::string_view name, int channel, FileMode mode,
              std::source_location where = std::source_location::current());
Text ReadFileLine(int channel, std::source_location where = std::source_location::current());
void WriteFileLine(int channel, std::string_view text,
                   std::source_location where = std::source_location::current());
void CloseFile(int channel, std::source_location where = std::source_location::current());
void CloseAllFiles(std::source_location where = std::source_location::current());

// Closes every channel without reporting failures (the ways out of the
// program use it).
void CloseAllChannelsQuietly();

// Whether the file at `hostPath` through `drive` is open on any channel
// (one file has one DOS name per drive, so this is the same as comparing
// full DOS names).
bool IsOpenOnChannel(char drive, std::string_view hostPath);

}  // namespace console
